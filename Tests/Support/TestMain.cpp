#include "Runtime.h"
#include "TestURLSchemes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string s_dataFolder;

}

const std::string& testDataFolder()
{
    return s_dataFolder;
}

int main(int argc, char** argv)
{
    // Before anything caches the list of data folders.
    std::string pattern = (std::filesystem::temp_directory_path() / "bvtest-data-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        s_dataFolder = pattern;
        ::setenv("XDG_DATA_DIRS", UIURLSchemeRegistry::dataFoldersWith(s_dataFolder).c_str(), 1);
    }
    Runtime::load();
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ignored;
    if (!s_dataFolder.empty())
        std::filesystem::remove_all(s_dataFolder, ignored);
    return status;
}
