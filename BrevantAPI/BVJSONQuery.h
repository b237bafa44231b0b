#pragma once

#include "NSObject.h"

#include <nlohmann/json.hpp>

class BVQuery;
class UIView;

// A query in its JSON form, run by building a fresh chain from the
// application root for every attempt. Holds no run state; may run again.
class BVJSONQuery : public NSObject {
    OBJC_CLASS(BVJSONQuery, NSObject)
public:
    BVJSONQuery() = default;
    explicit BVJSONQuery(nlohmann::json json);
    BVJSONQuery* initWithJSON(nlohmann::json json);
    static Ref<BVJSONQuery> jsonQueryWithJson(nlohmann::json json);
    // The JSON query of the view's unique query, or null.
    static Ref<BVJSONQuery> jsonQueryForView(UIView* view);

    // One attempt: the wrapper of the target view, or null.
    Ref<BVQuery> execute() const;
    // Attempts until one finds the view or the time-out (capped at one hour)
    // has passed, pausing briefly between attempts so the main thread gets to
    // change the screen. On the main thread nothing can change while it
    // waits, so there it makes a single attempt.
    Ref<BVQuery> executeWithTimeout(double seconds) const;

    // The stored value, unchanged.
    const nlohmann::json& json() const { return m_jsonQuery; }
    const nlohmann::json& jsonQuery() const { return m_jsonQuery; }

    // The stored value when it is an array, else null.
    const nlohmann::json* validateQuery() const;
    static Ref<BVQuery> executeQueries(const nlohmann::json& steps);

    // The pause between two attempts of executeWithTimeout.
    static constexpr double kRetryPause = 0.005;

    static void describe(objc::ClassBuilder<BVJSONQuery>& builder);

private:
    nlohmann::json m_jsonQuery;
};
