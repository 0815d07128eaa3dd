/*
 * Keeps the last method text per fit name in a map; Set overwrites, and Get gives empty for
 * unknown names.
 */
#include "document/runmethods.h"

void RunMethods::Set(const std::string &fit, const std::string &method) { methods[fit] = method; }

std::string RunMethods::Get(const std::string &fit) const {
  const auto found = methods.find(fit);
  return found == methods.end() ? std::string() : found->second;
}

void RunMethods::Forget(const std::string &fit) { methods.erase(fit); }

void RunMethods::Clear() { methods.clear(); }
