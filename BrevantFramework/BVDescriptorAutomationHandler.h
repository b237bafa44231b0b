#pragma once

#include "BVAutomationHandler.h"
#include "BVJSONQuery.h"
#include "CGGeometry.h"

#include <vector>

class BVQuery;
class Protocol;

// The base of every command that acts on one element: it finds the element
// with its query and checks it in a fixed order (found, protocols, scrolled
// into view, visible, big enough for a gesture) before the subclass acts.
class BVDescriptorAutomationHandler : public BVAutomationHandler {
    OBJC_CLASS(BVDescriptorAutomationHandler, BVAutomationHandler)
public:
    static constexpr double kDefaultTimeout = 6.0;
    static constexpr double kDefaultAutoScrollWait = 0.5;
    static constexpr CGFloat kMinimumGestureSize = 4.0;

    BVDescriptorAutomationHandler() = default;
    // A command object for a recorded action.
    BVDescriptorAutomationHandler* initWithQuery(BVJSONQuery* query);

    BVJSONQuery* query() const { return m_query.get(); }
    void setQuery(Ref<BVJSONQuery> query) { m_query = std::move(query); }
    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }
    bool isAutoScroll() const { return m_autoScroll; }
    void setAutoScroll(bool autoScroll) { m_autoScroll = autoScroll; }
    double autoScrollWait() const { return m_autoScrollWait; }
    void setAutoScrollWait(double seconds) { m_autoScrollWait = seconds; }

    // The element pipeline, then performOperationOnQueryable.
    bool performOperation(nlohmann::json& outResult) override;
    // The command's action on the found element.
    virtual bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult);
    // The automation protocols the found element must adopt, in check order.
    virtual std::vector<Protocol*> queryableShouldConformToProtocols() const { return {}; }

    // "query" (raw JSON, when present) and "queryTimeout" (milliseconds).
    void initWithJSONCoder(BVJSONCoder* coder) override;
    // Writes "query" only.
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVDescriptorAutomationHandler>& builder);

private:
    Ref<BVJSONQuery> m_query;
    double m_timeout { kDefaultTimeout };
    bool m_autoScroll { true };
    double m_autoScrollWait { kDefaultAutoScrollWait };
};
