#pragma once
// JSON read from a peer: a document nested deeper than the limit is refused while it is read,
// before any value of it is built or written again, so a hostile answer never drives a recursive
// reader or writer to the end of the stack.
#include <stdexcept>
#include <string_view>

namespace cg {

// The deepest nesting of arrays and objects a peer's JSON may have.
constexpr int kProfundidadeJson = 512;

// Raised when a document is nested deeper than the limit.
class JsonProfundoDemais : public std::runtime_error {
public:
    JsonProfundoDemais() : std::runtime_error("JSON aninhado além do limite") {}
};

// Reads the text as the JSON type J (nlohmann's json or ordered_json); throws J's parse errors for
// a text that is not JSON and JsonProfundoDemais for one nested deeper than kProfundidadeJson.
template <class J>
J lerJsonLimitado(std::string_view texto)
{
    return J::parse(texto.begin(), texto.end(), [](int profundidade, typename J::parse_event_t evento, J&) {
        if ((evento == J::parse_event_t::object_start || evento == J::parse_event_t::array_start)
            && profundidade >= kProfundidadeJson)
            throw JsonProfundoDemais();
        return true;
    });
}

} // namespace cg
