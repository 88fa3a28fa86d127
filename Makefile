# Front door: configures and drives the CMake build in build/.
BUILD ?= build
JOBS ?= $(shell nproc)

# Debian packages the build needs: configuring finds GoogleTest,
# nlohmann-json and Unicorn (the emulated processor of tarnwick-sim --com,
# which also runs the translator's 8086 code in the host tests); the DOS
# programs need clang (for the MSP430 code that to8086 translates) and
# binutils; Google Benchmark, so that every build compiles make bench's
# reports-per-second program too and it cannot fall behind the code it runs.
BUILD_PACKAGES := g++ cmake make libgtest-dev nlohmann-json3-dev libunicorn-dev clang-14 binutils libbenchmark-dev
# The emulator and media tools that make run and the DOSBox tests use.
DOSBOX_PACKAGES := dosbox dosfstools mtools genisoimage
# make dist packs two zips and lists them; its tests read them with unzip too.
DIST_PACKAGES := zip unzip
# The fault tests: clang for the sanitizer build and libFuzzer, python3 for
# the host failure cases.
FAULT_PACKAGES := clang-14 libclang-rt-14-dev python3
# The real-DOS tests boot FreeDOS, Enhanced DR-DOS and MS-DOS 4.00 floppies
# under QEMU (SeaBIOS) and Bochs (its BIOS and legacy BIOS, the VGA BIOS, the
# terminal display); the media tools above make their disks.
REAL_DOS_PACKAGES := qemu-system-x86 bochs bochsbios vgabios bochs-term
# The boot floppy of each kernel (raw or gzip); empty: the shared one in
# ../shared/freedos/, ../shared/edrdos/, ../shared/msdos4/, and without that
# the kernel's cases are skipped.
FREEDOS_IMAGE ?=
EDRDOS_IMAGE ?=
MSDOS_IMAGE ?=
# The tests look for them from their own folders: a relative path is made
# whole from the folder make runs in.
whole_path = $(if $(filter /%,$(1)),$(1),$(if $(1),$(CURDIR)/$(1)))
override FREEDOS_IMAGE := $(call whole_path,$(FREEDOS_IMAGE))
override EDRDOS_IMAGE := $(call whole_path,$(EDRDOS_IMAGE))
override MSDOS_IMAGE := $(call whole_path,$(MSDOS_IMAGE))
export FREEDOS_IMAGE EDRDOS_IMAGE MSDOS_IMAGE
# The DOS package tools the release stage installs the packages with
# (freedos/FDINST.EXE and FDNPKG.CFG, svardos/PKG.EXE and PKG.LNG); empty:
# ../shared/dos-tools/, and without that those tests are skipped; made whole
# as the images are.
DOS_TOOLS ?=
override DOS_TOOLS := $(call whole_path,$(DOS_TOOLS))
export DOS_TOOLS
# What make bench measures with: callgrind (Google Benchmark comes with the build).
BENCH_PACKAGES := valgrind

# make run mounts these images instead of the default floppy and CD.
FLOPPY ?=
CDROM ?=
HDD ?=

# The sanitizer build of the host tests and the fuzzing build, beside $(BUILD).
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs: make fuzz, and the smoke run inside make test.
FUZZ_SECONDS ?= 120
FUZZ_SMOKE_SECONDS ?= 10

.PHONY: all build run run-sim dist test fuzz bench deps node-deps clean format

all: build

deps:
	@./tools/install-packages $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# TARNWICK.COM inside DOSBox: the report alone on standard output, one status
# line on standard error; the build's own output goes to $(BUILD)/build.log.
# Exits with the program's status, or 2 for media it cannot use.
run:
	@./tools/install-packages $(BUILD_PACKAGES) $(DOSBOX_PACKAGES) >&2
	@./tools/build-quietly $(BUILD) tarnwick_com
	@./tools/dosbox/run-tarnwick $(BUILD)/TARNWICK.COM "$(FLOPPY)" "$(CDROM)" "$(HDD)"

run-sim: build
	./$(BUILD)/tarnwick-sim

# build/tarnwick.zip, the FreeDOS package of TARNWICK.COM, its LSM and its
# DOS (CR LF) readme, and build/tarnwick.svp, the SvarDOS one: the same
# packages from the same tree, their files also left unpacked in
# build/dist/freedos/ and build/dist/svardos/. Only TARNWICK.COM is built.
dist: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tarnwick_com
	@./tools/install-packages $(DIST_PACKAGES)
	@./tools/dist/make-package $(BUILD)/TARNWICK.COM machine/dos/tarnwick.txt \
	  $(BUILD)/dist $(BUILD)/tarnwick.zip $(BUILD)/tarnwick.svp
	@unzip -l $(BUILD)/tarnwick.zip
	@unzip -l $(BUILD)/tarnwick.svp

# Node and the emulators package for the DOSBox-X tests (tools/dosbox-x).
node-deps:
	@./tools/dosbox-x/install-node-deps

# Every test, a CTest label at a time; then the host tests again under ASan
# and UBSan, and a short run of each fuzz target over its kept corpus; then
# a summary of every stage.
test: node-deps build
	@./tools/install-packages $(DOSBOX_PACKAGES) $(FAULT_PACKAGES) $(DIST_PACKAGES) $(REAL_DOS_PACKAGES)
	@./tests/run-all $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(JOBS) $(FUZZ_SMOKE_SECONDS)

# Each fuzz target for FUZZ_SECONDS; what it finds that covers something new
# joins the kept corpus in tests/fuzz/corpus/.
fuzz: deps
	@./tools/install-packages $(FAULT_PACKAGES)
	JOBS=$(JOBS) ./tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) keep

# The size and speed figures: TARNWICK.COM against the floor in a slowed DOSBox,
# host instructions per report, write calls. Not part of make test.
bench: build
	@./tools/install-packages $(BENCH_PACKAGES)
	@./tools/bench/bench $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
