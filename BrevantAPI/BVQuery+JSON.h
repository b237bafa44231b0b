#pragma once

#include "BVQuery.h"

#include <nlohmann/json.hpp>

class BVJSONQuery;

// The query JSON form of a chain: an array of step objects, outermost first.
namespace JSON {
// Each step writes "index", "class" from its class clause and "properties"
// (name -> expected text) from its property clauses; "exactClass" is never
// written. Later clauses of the same kind and name win.
nlohmann::json json(const BVQuery* self);
Ref<BVJSONQuery> jsonQuery(const BVQuery* self);
}
