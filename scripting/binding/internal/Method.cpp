/*
 * Chooses among the forms of a bound function by argument count and fit, trying them in stored
 * order, so the first that fits wins.
 */
#include "scripting/binding/internal/Method.h"

#include "scripting/binding/Boundary.h"
#include "scripting/binding/StackGuard.h"

namespace binding::internal {

int Method::Dispatch(lua_State* L) const {
  int count = lua_gettop(L);
  int candidates = 0;
  for (const auto& form : overloads) candidates += form->arity() == count ? 1 : 0;
  for (const auto& form : overloads) {
    if (form->arity() != count) continue;
    // A lone candidate tests its arguments while taking them.
    if (candidates > 1 && !form->Matches(L)) continue;
    StackGuard guard(L);
    int results = form->Invoke(L);
    // A lone candidate skipped Matches, so its misfit shows only here; the loop then ends in the
    // ArgError.
    if (results == Overload::kNoFit) continue;
    guard.Expect(results);
    return results;
  }
  throw ArgError(invalidArguments);
}

}  // namespace binding::internal
