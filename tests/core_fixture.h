// Test set-up shared by the core's unit tests: the built-in table active and
// the labelled-line settings not yet loaded, as at the start of a run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "format/templates.h"
#include "machine/exit_hooks.h"
#include "messages/builtin_messages.h"
#include "messages/message_table.h"
#include "text/text.h"

namespace tarnwick_test {

inline text::Text T(const std::string& s) {
  text::Text text = text::EmptyText();
  text::AppendChars(text, s.data(), s.size());
  return text;
}

inline std::string S(const text::Text& text) {
  return std::string(text.chars, text.length);
}

class BuiltinTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::CurrentExitHook = nullptr;
    messages::StartLookup();
    format::StartTemplates();
    messages::RegisterBuiltinMessages();
  }
  void TearDown() override {
    messages::UnregisterBuiltinMessages();
    machine::CurrentExitHook = nullptr;
  }
};

}  // namespace tarnwick_test
