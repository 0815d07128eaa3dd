// The method each fit was last run with ("lm", "cg", "sa"), which the
// Results window and the report name. Kept in memory only, by fit name:
// the document file does not hold it, and undo rebuilding the fits keeps it.
#pragma once

#include <map>
#include <string>

class RunMethods {
 public:
  void Set(const std::string &fit, const std::string &method);
  // Empty when the fit was not run since the document was opened.
  std::string Get(const std::string &fit) const;
  void Forget(const std::string &fit);
  void Clear();

 private:
  std::map<std::string, std::string, std::less<>> methods;
};
