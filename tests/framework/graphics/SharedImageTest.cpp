/*
 * Checks the reference counting of SharedImageRef, the handle to a SharedImage record or to a
 * private MemoryImage. Copying, assigning, releasing and destroying handles moves the record's
 * count, and a count that falls to zero only raises a cleanup flag on the app. The handles are not
 * given the app, yet they change its state, so each test creates a TeskAppBase before its handles.
 */
#include "SharedImage.h"
#include "DDImage.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Tesk;

TEST(SharedImage, HandlesCountAndRaiseCleanupFlag)
{
    TeskAppBase app;
    // The record lives on the stack, which works because handles do not delete it when the count
    // reaches zero.
    SharedImage record;
    {
        SharedImageRef first(&record);
        SharedImageRef second(first);
        EXPECT_EQ(record.mRefCount.load(), 2);
        first.Release();
        EXPECT_EQ(record.mRefCount.load(), 1);
        // One handle is still alive, so no cleanup may be requested yet. The later destruction of
        // the released handle must not count down a second time.
        EXPECT_FALSE(app.mCleanupSharedImages);
    }
    EXPECT_EQ(record.mRefCount.load(), 0);
    EXPECT_TRUE(app.mCleanupSharedImages);
}

TEST(SharedImage, AssignmentsKeepTheCountRight)
{
    TeskAppBase app;
    SharedImage a;
    SharedImage b;
    SharedImageRef ref(&a);
    ref = &b;
    EXPECT_EQ(a.mRefCount.load(), 0);
    EXPECT_EQ(b.mRefCount.load(), 1);
    const SharedImageRef& self = ref;
    // Assigning a handle to itself must leave the count at 1 and the record attached.
    ref = self;
    EXPECT_EQ(b.mRefCount.load(), 1);
    EXPECT_EQ(ref.mSharedImage, &b);
    // The cast picks the overload for records, since a handle can also be assigned a MemoryImage
    // pointer.
    ref = static_cast<SharedImage*>(nullptr);
    EXPECT_EQ(b.mRefCount.load(), 0);
    EXPECT_EQ(ref.mSharedImage, nullptr);
}

TEST(SharedImage, OnlyTheOwningHandleDeletesThePrivateImage)
{
    TeskAppBase app;
    MemoryImage* image = new MemoryImage();
    image->Create(2, 2);
    {
        SharedImageRef owner;
        // Ownership is a flag on the handle and is set before the image is assigned. A copy does
        // not inherit it, so destroying the copy leaves the image alive.
        owner.mOwnsUnshared = true;
        owner = image;
        {
            SharedImageRef copy(owner);
            EXPECT_FALSE(copy.mOwnsUnshared);
            EXPECT_EQ(copy.GetMemoryImage(), image);
        }
        EXPECT_EQ(app.mMemoryImageSet.count(image), 1u);
        // Assigning the image it already owns must not make the handle delete it.
        owner = image;
        EXPECT_EQ(app.mMemoryImageSet.count(image), 1u);
    }
    // Only the pointer value is looked up here, as the image no longer exists.
    EXPECT_EQ(app.mMemoryImageSet.count(image), 0u);
}

TEST(SharedImage, PrivateImageIsPreferred)
{
    TeskAppBase app;
    SharedImage record;
    record.mImage = new DDImage(nullptr);
    MemoryImage own;
    SharedImageRef ref(&record);
    EXPECT_EQ(ref.GetDDImage(), record.mImage);
    EXPECT_EQ(static_cast<MemoryImage*>(ref), record.mImage);
    // This image is on the stack, so the handle must not own it; the ownership flag is not set
    // here.
    ref.mUnsharedImage = &own;
    EXPECT_EQ(ref.GetMemoryImage(), &own);
    EXPECT_EQ(static_cast<Image*>(ref), &own);
    // Release detaches both the private image and the record, so nothing is left to fall back on.
    ref.Release();
    EXPECT_EQ(ref.GetMemoryImage(), nullptr);
    delete record.mImage;
}

TEST(SharedImage, CountIsSafeAcrossThreads)
{
    TeskAppBase app;
    SharedImage record;
    SharedImageRef root(&record);
    std::vector<std::thread> threads;
    // Each round adds two references and drops them again, 80000 rounds in total. A lost update
    // would leave the final count different from the 1 held by root.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&root] {
            for (int i = 0; i < 20000; ++i)
            {
                SharedImageRef copy(root);
                SharedImageRef other;
                other = copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(record.mRefCount.load(), 1);
}
