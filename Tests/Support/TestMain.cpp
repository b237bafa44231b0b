#include "Runtime.h"
#include "TestURLSchemes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A test program started by a test of another one shares its data folder.
constexpr const char* kDataFolderVariable = "BV_TEST_DATA_FOLDER";

std::string s_dataFolder;

}

const std::string& testDataFolder()
{
    return s_dataFolder;
}

int main(int argc, char** argv)
{
    // Before anything caches the list of data folders.
    bool ownsDataFolder = false;
    if (const char* inherited = std::getenv(kDataFolderVariable)) {
        s_dataFolder = inherited;
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "bvtest-data-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            s_dataFolder = pattern;
            ownsDataFolder = true;
            ::setenv(kDataFolderVariable, s_dataFolder.c_str(), 1);
            ::setenv("XDG_DATA_DIRS", UIURLSchemeRegistry::dataFoldersWith(s_dataFolder).c_str(), 1);
        }
    }
    Runtime::load();
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ignored;
    if (ownsDataFolder)
        std::filesystem::remove_all(s_dataFolder, ignored);
    return status;
}
