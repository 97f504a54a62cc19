/*
 * Builds and logs the one-line warning of a refused setter. The float and Vector2 overloads only
 * turn the value into text, then hand over to the string_view overload, which does the logging.
 */
#include "platform/physics/detail/setter_checks.h"

#include "platform/base/log.h"
#include "platform/scene/component.h"

#include <cstdio>
#include <string>

namespace game::detail {

namespace {

std::string Describe(float v) {
  // %g prints six significant digits by default, so even -3.40282e+38 fits with its terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

}  // namespace

void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 std::string_view value) {
  std::string line(setter);
  // World settings pass null and the name is left out: "PhysicsWorld.SetGravity: the gravity must
  // be finite, got (inf, 0); left unchanged".
  if (c) line += " on " + c->name();
  line += ": ";
  line += what;
  line += " must be ";
  line += rule;
  line += ", got ";
  line += value;
  line += "; left unchanged";
  Log::Warning(line);
}

void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 float value) {
  WarnRefused(c, setter, what, rule, Describe(value));
}

void WarnRefused(const Component* c, std::string_view setter, std::string_view what, std::string_view rule,
                 Vector2 value) {
  WarnRefused(c, setter, what, rule, "(" + Describe(value.x) + ", " + Describe(value.y) + ")");
}

}  // namespace game::detail
