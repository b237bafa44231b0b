#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

// A font of a known name at a point size. Names come from a fixed registry of
// the platform's font names; each is drawn with the DejaVu face closest to it.
class UIFont : public NSObject {
    OBJC_CLASS(UIFont, NSObject)
public:
    struct Face {
        const char* fontName;
        const char* familyName;
        const char* renderFamily; // the DejaVu family that draws it
        bool bold;
        bool italic;
    };

    explicit UIFont(const Face* face = nullptr, CGFloat pointSize = 12);
    ~UIFont() override;

    // Null for a name the registry does not know or a size that is negative
    // or not finite; size 0 means the system size.
    static Ref<UIFont> fontWithName(std::string_view fontName, CGFloat fontSize);
    static Ref<UIFont> systemFontOfSize(CGFloat fontSize);
    static Ref<UIFont> boldSystemFontOfSize(CGFloat fontSize);
    static Ref<UIFont> italicSystemFontOfSize(CGFloat fontSize);
    static CGFloat systemFontSize() { return 14; }
    static CGFloat labelFontSize() { return 17; }
    static CGFloat buttonFontSize() { return 18; }
    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamilyName(std::string_view familyName);

    Ref<UIFont> fontWithSize(CGFloat fontSize) const;
    const std::string& fontName() const { return m_fontName; }
    const std::string& familyName() const { return m_familyName; }
    CGFloat pointSize() const { return m_pointSize; }
    bool isBold() const { return m_face->bold; }
    bool isItalic() const { return m_face->italic; }
    CGFloat ascender() const;
    CGFloat descender() const;
    CGFloat lineHeight() const;

    // The Pango description that draws this font, sized in user-space units
    // (one unit per point). Owned by the font.
    const PangoFontDescription* pangoDescription() const;

    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void describe(objc::ClassBuilder<UIFont>& builder);

private:
    void loadMetrics() const;
    const Face* m_face;
    std::string m_fontName;
    std::string m_familyName;
    CGFloat m_pointSize;
    mutable PangoFontDescription* m_description { nullptr };
    mutable CGFloat m_ascender { -1 };
    mutable CGFloat m_descender { 0 };
};
