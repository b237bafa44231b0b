#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

// Load-by-name for the platform frameworks that code opens at run time by
// their device path. A mapped path answers a handle on an in-process symbol
// table; nothing is read from disk and libc's dlopen is untouched. The IOKit
// framework path is mapped to this library's HID event functions.
//
// Same contract as dlopen/dlsym/dlerror: null on failure, with the reason
// kept for the calling thread until it reads it once.

inline constexpr const char* kIOKitFrameworkPath = "/System/Library/Frameworks/IOKit.framework/IOKit";

void* PlatformLibraryOpen(const char* path, int mode);
void* PlatformLibrarySymbol(void* handle, const char* name);
// Null when nothing failed since the last call.
const char* PlatformLibraryError();
int PlatformLibraryClose(void* handle);

// Test controls: map a path to a table, remove a mapping (later opens fail;
// open handles keep working), and hide one symbol of a mapped path.
// PlatformLibraryRestoreDefaults puts back the IOKit mapping with all symbols.
void PlatformLibraryMap(const std::string& path, std::vector<std::pair<std::string, void*>> symbols);
void PlatformLibraryUnmap(const std::string& path);
void PlatformLibraryHideSymbol(const std::string& path, const std::string& name, bool hidden);
void PlatformLibraryRestoreDefaults();
