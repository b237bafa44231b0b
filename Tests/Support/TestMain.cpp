#include "Runtime.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Runtime::load();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
