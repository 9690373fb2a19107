/*
 * Turns an event name and JSON detail into a self-contained script and runs it in a web view
 * without waiting for its result.
 */
#include "shell/evenements.hpp"

#include <fmt/format.h>

namespace orisande::shell {

std::string script_evenement(std::string_view nom, const Json& detail) {
  // Doubled braces are literal in fmt; dumping the name as JSON quotes it, and invalid UTF-8 in
  // detail is replaced instead of throwing.
  return fmt::format(
      "(() => {{ const envoyer = () => window.dispatchEvent(new CustomEvent({}, {{detail: {}}})); "
      "if (document.readyState === \"complete\") envoyer(); "
      "else window.addEventListener(\"load\", envoyer, {{once: true}}); }})();",
      Json(std::string(nom)).dump(), detail.dump(-1, ' ', true, Json::error_handler_t::replace));
}

void envoyer_evenement(WebKitWebView* vue, std::string_view nom, const Json& detail) {
  if (!vue) return;
  const std::string script = script_evenement(nom, detail);
  webkit_web_view_evaluate_javascript(vue, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace orisande::shell
