#pragma once
// The few Windows types and constants that the platform-free units (the INI format, the
// menus model and its file, layout arithmetic, placement, navigation, the picture probe, the
// catalogue, the drop list and the registry script) name. On Windows they are the system's;
// the native build of those units (the sanitizer and fuzzing build for the host) gets just
// these, so that nothing else of the platform creeps into them unnoticed.
#ifdef _WIN32
#include <windows.h>
#else

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using BOOL = int;
using INT = int;
using ULONGLONG = uint64_t;
using SIZE_T = size_t;
using DWORD_PTR = uintptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Registry hives are only compared and handed on by the platform-free code.
struct HKEY__;
using HKEY = HKEY__*;
#define QX_PREDEFINED_KEY(value) (reinterpret_cast<HKEY>(static_cast<uintptr_t>(value)))
#define HKEY_CLASSES_ROOT QX_PREDEFINED_KEY(0x80000000u)
#define HKEY_CURRENT_USER QX_PREDEFINED_KEY(0x80000001u)
#define HKEY_LOCAL_MACHINE QX_PREDEFINED_KEY(0x80000002u)
#define HKEY_USERS QX_PREDEFINED_KEY(0x80000003u)
#define HKEY_CURRENT_CONFIG QX_PREDEFINED_KEY(0x80000005u)

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// The header of a CF_HDROP block, laid out as the system lays it out.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

// The virtual keys the menu navigation answers.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;

#endif
