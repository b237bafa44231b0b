/*
 * Runs a view query written as a JSON array of steps, and can produce such JSON for a given view.
 * Each step picks a class, narrows by properties, then may select one index, and the next step
 * searches from its result. So [{"class":"UITableView"},{"class":"UILabel","index":0}] looks for
 * table views from the application, then for the first label found from those. The query runs once
 * or is retried until a deadline, and a step that cannot be carried out ends the attempt with
 * null.
 */
#include "BVJSONQuery.h"

#include "BVApplication.h"
#include "BVQuery+JSON.h"
#include "BVQuery.h"
#include "BVQueryBuilder.h"
#include "BVQueryStart.h"
#include "ClassBuilder.h"
#include "Clock.h"
#include "NSNull.h"
#include "NSThread.h"
#include "NSValue.h"

#include <cmath>
#include <limits>

OBJC_IMPLEMENT_CLASS(BVJSONQuery)

namespace {

// The expected object of a JSON property value: its text form is what the
// clause compares. Objects and arrays have none, so they match nothing.
Ref<NSObject> expectedObject(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return NSString::create(value.get<std::string>());
    case nlohmann::json::value_t::boolean:
        return NSNumber::numberWithBool(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return NSNumber::numberWith(value.get<long long>());
    case nlohmann::json::value_t::number_unsigned:
        return NSNumber::numberWith(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float:
        return NSNumber::numberWithDouble(value.get<double>());
    // JSON null lands here along with objects and arrays.
    default:
        return nullptr;
    }
}

// "exactClass": a boolean or a number; anything else counts as absent.
bool exactClassOf(const nlohmann::json& step)
{
    auto member = step.find("exactClass");
    if (member == step.end())
        return false;
    if (member->is_boolean())
        return member->get<bool>();
    // Nonzero counts as true, so 1 and 0.5 both ask for an exact class match.
    if (member->is_number())
        return member->get<double>() != 0;
    return false;
}

}

BVJSONQuery::BVJSONQuery(nlohmann::json json)
    : m_jsonQuery(std::move(json))
{
}

BVJSONQuery* BVJSONQuery::initWithJSON(nlohmann::json json)
{
    m_jsonQuery = std::move(json);
    return this;
}

Ref<BVJSONQuery> BVJSONQuery::jsonQueryWithJson(nlohmann::json json)
{
    return make<BVJSONQuery>(std::move(json));
}

Ref<BVJSONQuery> BVJSONQuery::jsonQueryForView(UIView* view)
{
    Ref<BVQuery> query = BVQueryBuilder::sharedBuilder()->buildQueryForView(view);
    // Null when the builder finds no query for the view.
    return query ? JSON::jsonQuery(query.get()) : nullptr;
}

const nlohmann::json* BVJSONQuery::validateQuery() const
{
    // The pointer refers to the member itself, so it holds only while this object lives and its
    // JSON is not replaced.
    return m_jsonQuery.is_array() ? &m_jsonQuery : nullptr;
}

Ref<BVQuery> BVJSONQuery::executeQueries(const nlohmann::json& steps)
{
    if (!steps.is_array() || steps.empty())
        return nullptr;
    Ref<BVQueryStart> start = BVApplication::application()->find();
    Ref<BVQuery> result;
    for (const nlohmann::json& step : steps) {
        if (!step.is_object())
            return nullptr;
        // A step without a class matches views of every kind, unless "exactClass" narrows it to
        // plain UIView.
        std::string className = "UIView";
        if (auto member = step.find("class"); member != step.end()) {
            // A class that is not a text names no class.
            if (!member->is_string())
                return nullptr;
            className = member->get<std::string>();
        }
        Class* cls = NSClassFromString(className);
        if (!cls)
            return nullptr;
        result = start->viewOfType(cls, exactClassOf(step));
        if (!result)
            return nullptr;

        if (auto properties = step.find("properties"); properties != step.end()) {
            if (!properties->is_object())
                return nullptr;
            for (const auto& [name, value] : properties->items()) {
                Ref<NSObject> expected = expectedObject(value);
                // Each property is applied to the result of the one before, so a view must satisfy
                // them all.
                result = result->where()->property(name, expected.get());
                if (!result)
                    return nullptr;
            }
        }

        // The index counts within the views left after the property filters, so it has to be
        // applied after them.
        if (auto index = step.find("index"); index != step.end()) {
            // Only a whole, non-negative number selects; anything else
            // (null, text, fractions, negatives) is beyond the found views.
            if (index->is_number_unsigned()) {
                result = result->viewAtIndex(index->get<unsigned long long>());
            } else if (index->is_number_integer() && index->get<long long>() >= 0) {
                // Covers signed numbers, which JSON built in code can hold; parsed non-negative
                // integers are unsigned and take the branch above.
                result = result->viewAtIndex(static_cast<NSUInteger>(index->get<long long>()));
            } else if (index->is_number_float() && index->get<double>() >= 0 && std::floor(index->get<double>()) == index->get<double>()
                && index->get<double>() < 9.0e15) {
                result = result->viewAtIndex(static_cast<NSUInteger>(index->get<double>()));
            } else {
                return nullptr;
            }
            if (!result)
                return nullptr;
        }
        // The next step starts from this narrowed result instead of the application.
        start = result->find();
    }
    return result;
}

Ref<BVQuery> BVJSONQuery::execute() const
{
    const nlohmann::json* steps = validateQuery();
    return steps ? executeQueries(*steps) : nullptr;
}

Ref<BVQuery> BVJSONQuery::executeWithTimeout(double seconds) const
{
    const nlohmann::json* steps = validateQuery();
    if (!steps)
        return nullptr;
    double timeout = BVQuery::cappedTimeout(seconds);
    // Written as a negation so that NaN is turned away together with zero and negative values.
    if (!(timeout > 0))
        return nullptr;
    Clock& clock = Clock::current();
    double deadline = clock.now() + timeout;
    // Sleeping here would stall the main thread and keep the interface from changing between
    // attempts, so it gets a single attempt.
    if (NSThread::isMainThread())
        return executeQueries(*steps);
    // The deadline is tested only between attempts, so one begun in time may finish late and still
    // count. Null does not tell a malformed step from a missing view, so both are retried.
    while (Clock::current().now() < deadline) {
        if (Ref<BVQuery> found = executeQueries(*steps))
            return found;
        // The time is read again because the attempt itself used some; the pause is then cut to
        // what is left, so the sleep does not aim past the deadline.
        double remaining = deadline - Clock::current().now();
        if (remaining > 0)
            Clock::current().sleep(remaining < kRetryPause ? remaining : kRetryPause);
    }
    return nullptr;
}

void BVJSONQuery::describe(objc::ClassBuilder<BVJSONQuery>&)
{
}
