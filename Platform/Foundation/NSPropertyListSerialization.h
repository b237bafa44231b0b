#pragma once

#include "NSData.h"
#include "NSError.h"

#include <string>

inline constexpr NSInteger NSFileReadUnknownError = 256;
inline constexpr NSInteger NSFileReadNoSuchFileError = 260;
inline constexpr NSInteger NSPropertyListReadCorruptError = 3840;

enum NSPropertyListFormat : NSUInteger {
    NSPropertyListXMLFormat_v1_0 = 100,
    NSPropertyListBinaryFormat_v1_0 = 200,
};

enum NSPropertyListMutabilityOptions : NSUInteger {
    NSPropertyListImmutable = 0,
    NSPropertyListMutableContainers = 1,
};

// Property lists: texts, numbers (booleans kept apart), data, dates, arrays
// and dictionaries with text keys. Reading checks sizes, nesting and kinds
// and answers nil with an error for anything else; nothing throws.
class NSPropertyListSerialization : public NSObject {
    OBJC_CLASS(NSPropertyListSerialization, NSObject)
public:
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxNesting = 64;

    static bool propertyListIsValid(const NSObject* plist);
    // Empty when `plist` is a property list that would read back; otherwise
    // why not (a value that is no property list, a list too large to read).
    static std::string checkPropertyList(const NSObject* plist);
    // Nil with `error` when `plist` holds anything that is not a property list.
    static Ref<NSData> dataWithPropertyList(const NSObject* plist, NSPropertyListFormat format, Ref<NSError>* error = nullptr);
    // Binary or XML, told apart by their first bytes.
    static Ref<NSObject> propertyListWithData(const NSData* data, NSUInteger options = NSPropertyListImmutable, Ref<NSError>* error = nullptr);

    // File helpers shared by the stores built on property lists. Reading
    // answers nil with `error` when the file is missing (NSFileReadNoSuchFileError),
    // cannot be read, or does not hold a property list (as
    // propertyListWithData says); a file larger than kMaxBytes is not read.
    // Writing goes through a temporary file and a rename, so readers never see
    // half a file, and the file gets `mode`.
    static Ref<NSObject> propertyListWithContentsOfFile(const std::string& path, NSUInteger options = NSPropertyListImmutable, Ref<NSError>* error = nullptr);
    static bool writePropertyListToFile(const NSObject* plist, const std::string& path, unsigned mode, Ref<NSError>* error = nullptr);

    static void describe(objc::ClassBuilder<NSPropertyListSerialization>& builder);
};
