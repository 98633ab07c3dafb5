#pragma once
// The docklet's own words, all in one string table (QxMenuTexts.rc, numbered in
// QxTextIds.h), so that a translation is one file. What the system says (its reasons for a
// failure) and what the dock and the skin files name stay as they come.
#include "QxTextIds.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The text, with %1 to %9 replaced by the inserts in order (an insert goes in as it is,
// whatever it holds; "%%" is a percent sign).
std::wstring QxText(unsigned id, std::initializer_list<std::wstring_view> inserts = {});

// The same as an error object's 8-bit message. Messages are UTF-8: every character of the
// words and of the files they name reaches the user, whatever the system's code page.
std::string QxMessage(unsigned id, std::initializer_list<std::wstring_view> inserts = {});
// A message for the user to read; the words for an error without any when there is none
// (null, empty, or the guard's qx::kUnknownError).
std::wstring QxMessageText(const char* message);
std::string QxMessageOf(std::wstring_view text);

// Puts the inserts into a text as QxText does.
std::wstring QxInsert(std::wstring_view text, std::initializer_list<std::wstring_view> inserts);
