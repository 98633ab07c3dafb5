#pragma once
// The numbers of the docklet's own texts in its string table (QxMenuTexts.rc). Plain
// definitions: the resource compiler reads this header too.
// A text's inserts are written %1 to %9; a file's name is inserted whole, the system's
// reason as the system words it.

// A file or folder that cannot be used: %1 the path, %2 the system's reason.
#define QX_TEXT_CANNOT_EXAMINE_FILE 1000
#define QX_TEXT_CANNOT_OPEN_FILE 1001
#define QX_TEXT_CANNOT_READ_FILE 1002
#define QX_TEXT_CANNOT_CREATE_FILE 1003
#define QX_TEXT_CANNOT_WRITE_FILE 1004
#define QX_TEXT_CANNOT_CREATE_FOLDER 1005
#define QX_TEXT_BACKUP_NOT_REPLACED 1006

// Notices after a save: %1 the file, %2 its backup; %1 the docklet's folder, %2 the file's new place.
#define QX_TEXT_CHANGED_BY_ANOTHER_PROGRAM 1010
#define QX_TEXT_FILES_MOVED 1011
// %1 the files, listed.
#define QX_TEXT_FILES_CHANGED_QUESTION 1012

// A launch that failed: %1 the file, %2 the reason.
#define QX_TEXT_CANNOT_START 1020
#define QX_TEXT_NO_ASSOCIATED_PROGRAM 1021
#define QX_TEXT_PROGRAM_DID_NOT_ANSWER 1022

// Skins: %1 the path; %2 what is wrong with it.
#define QX_TEXT_NO_SUCH_SKIN_STATUS 1030
#define QX_TEXT_SKIN_TOO_LARGE 1031
#define QX_TEXT_INVALID_SKIN 1032
#define QX_TEXT_SKIN_IMAGE_UNREADABLE 1033
#define QX_TEXT_ITEM_HEIGHT_TOO_SMALL 1034

// Drawing and windows: %1 and %2 a width and a height in pixels; %1 GDI+'s status.
#define QX_TEXT_GDIPLUS_REFUSED 1040
#define QX_TEXT_NO_WINDOW_SURFACE 1041
#define QX_TEXT_NO_MENU_PICTURE 1042
#define QX_TEXT_MENU_TOO_LARGE 1043
#define QX_TEXT_CANNOT_ADD_TREE_NODE 1044

// The setup dialogs.
#define QX_TEXT_CHANGES_NOT_SAVED 1050
#define QX_TEXT_SETTINGS_NOT_SAVED 1051
#define QX_TEXT_NO_FOLDER_BROWSER 1052
#define QX_TEXT_FOLDER_MENU_STATUS 1053
#define QX_TEXT_FOLDER_MENU_DROPS_ENTRIES 1054
#define QX_TEXT_ENTRY_KEPT_AS_IT_IS 1055
// Deleting a menu: %1 its name, a count, or a list; an icon or entry, or several.
#define QX_TEXT_DELETE_MENU_QUESTION 1056
#define QX_TEXT_DELETE_ENTRIES_TOO 1057
#define QX_TEXT_DELETE_MOVES_ICON 1058
#define QX_TEXT_DELETE_MOVES_ICONS 1059
#define QX_TEXT_DELETE_LEAVES_OPENER 1062
#define QX_TEXT_DELETE_LEAVES_OPENERS 1063
#define QX_TEXT_ENTRY_OF_MENU 1064
#define QX_TEXT_MENU_DELETED 1065
#define QX_TEXT_UNNAMED_ICON 1066
// A name quoted, and what stands between the names of a list.
#define QX_TEXT_QUOTED 1067
#define QX_TEXT_LIST_SEPARATOR 1068

// The rows of a folder menu that has nothing to list, cannot be read, or is being read.
#define QX_TEXT_EMPTY_FOLDER 1090
#define QX_TEXT_CANNOT_OPEN_FOLDER 1091
#define QX_TEXT_READING_FOLDER 1092

// Screen readers' default actions of a menu entry.
#define QX_TEXT_ACTION_OPEN 1080
#define QX_TEXT_ACTION_EXECUTE 1081

// Errors without words of their own: %1 an index; %1 an error code.
#define QX_TEXT_LIST_INDEX_OUT_OF_BOUNDS 1070
#define QX_TEXT_UNKNOWN_ERROR 1071
#define QX_TEXT_SYSTEM_ERROR 1072
