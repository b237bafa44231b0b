#pragma once

#include "UIImage.h"
#include "UILayoutLoader.h"

#include <string>
#include <vector>

// Layouts and images come from the app's bundle while it lives; the
// process's own places come back afterwards.
class VitrelloBundleScope {
public:
    VitrelloBundleScope()
        : m_searchPaths(UILayoutLoader::searchPaths())
        , m_imageDirectories(UIImage::resourceDirectories())
    {
        UILayoutLoader::setSearchPaths({ VITRELLO_BUNDLE "/Layouts" });
        UIImage::setResourceDirectories({ VITRELLO_BUNDLE });
    }
    ~VitrelloBundleScope()
    {
        UILayoutLoader::setSearchPaths(m_searchPaths);
        UIImage::setResourceDirectories(m_imageDirectories);
    }
    VitrelloBundleScope(const VitrelloBundleScope&) = delete;
    VitrelloBundleScope& operator=(const VitrelloBundleScope&) = delete;

private:
    std::vector<std::string> m_searchPaths;
    std::vector<std::string> m_imageDirectories;
};
