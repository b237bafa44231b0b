/*
 * Writes a query chain as a JSON array by recursing up to the outermost parent and appending one
 * object per step on the way back.
 */
#include "BVQuery+JSON.h"

#include "BVClassClause.h"
#include "BVJSONQuery.h"
#include "BVPropertyClause.h"

namespace JSON {

nlohmann::json json(const BVQuery* self)
{
    if (!self)
        return nlohmann::json::array();
    // The ancestors' array comes back first and this step is pushed last, so a step with two
    // ancestors ends up as element 2.
    nlohmann::json steps = self->parentQuery() ? json(self->parentQuery()) : nlohmann::json::array();
    nlohmann::json step = nlohmann::json::object();
    step["index"] = self->index();
    for (const Ref<NSObject>& object : *self->clauses()) {
        // Clauses of other kinds add nothing to the step.
        if (auto* classClause = objc_cast<BVClassClause>(object.get())) {
            step["class"] = classClause->value();
        } else if (auto* propertyClause = objc_cast<BVPropertyClause>(object.get())) {
            // A clause without an expected text is written as null, which
            // reads back as a clause no view fulfils.
            nlohmann::json expected = propertyClause->hasExpectedText() ? nlohmann::json(propertyClause->value()) : nlohmann::json(nullptr);
            step["properties"][propertyClause->key()] = std::move(expected);
        }
    }
    steps.push_back(std::move(step));
    return steps;
}

Ref<BVJSONQuery> jsonQuery(const BVQuery* self)
{
    return BVJSONQuery::jsonQueryWithJson(json(self));
}

}
