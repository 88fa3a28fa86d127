# Front door: configures and drives the CMake build in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

# Debian packages the host build and tests need.
HOST_PACKAGES := g++ g++-multilib cmake make libgtest-dev nlohmann-json3-dev

.PHONY: all build run test deps clean format

all: build

deps:
	@./tools/install-packages $(HOST_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tarnwick-sim

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
