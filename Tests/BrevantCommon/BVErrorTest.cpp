/*
 * Pins the domain, code and text of two errors, one with fixed wording and one with the caller's.
 */
#include "BVError.h"
#include "NSError+BVError.h"

#include <gtest/gtest.h>

TEST(BVError, UnableToDeserializeCommandIsAPlainErrorInTheAgentDomain)
{
    auto error = BVError::errorForUnableToDeserializeCommand();
    EXPECT_EQ(error->domain(), "com.quorbel.brevant.ErrorDomain");
    EXPECT_EQ(error->code(), 4103);
    EXPECT_EQ(error->localizedDescription(), "Unable to deserialize command.");
    // Matches the exact class, so a subclass instance would fail.
    EXPECT_TRUE(error->isMemberOfClass(NSError::staticClass()));
    // `error` keeps the first object alive, so equal addresses would mean a shared instance.
    EXPECT_NE(error.get(), BVError::errorForUnableToDeserializeCommand().get());
}

TEST(BVError, FailureCarriesItsTextAsTheFailureReason)
{
    auto error = BVErrorWithFailure("Cell could not be moved.");
    EXPECT_EQ(error->domain(), BVErrorDomain);
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(error->localizedFailureReason(), "Cell could not be moved.");
    // The reason is the only entry; no description is stored beside it.
    EXPECT_EQ(error->userInfo()->count(), 1u);
}
