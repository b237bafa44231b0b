#pragma once

#include "NSObject.h"

#include <functional>
#include <memory>

// The main queue's front (its blocks go to the main run loop's serial queue),
// or a serial queue of its own that runs on a worker thread started on demand.
class NSOperationQueue : public NSObject {
    OBJC_CLASS(NSOperationQueue, NSObject)
public:
    static NSOperationQueue* mainQueue();

    NSOperationQueue();
    ~NSOperationQueue() override;

    bool isMainQueue() const { return m_isMain; }
    // Any thread. Exceptions escaping the block are logged (NSLog).
    void addOperationWithBlock(std::function<void()> block);

private:
    struct Worker;
    explicit NSOperationQueue(bool isMain);

    bool m_isMain { false };
    std::shared_ptr<Worker> m_worker;
};
