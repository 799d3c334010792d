#pragma once
// Field values as scripts write them and as messages show them, and the comparisons
// behind expect-field and expect-same.
#include <string>
#include <string_view>

#include "platform/core/TypeRegistry.h"

namespace bf::scenario {

struct TargetNode;

/// Numbers agree to this in expect-field, expect-same, prefs and scalar expectations.
inline constexpr double kValueTolerance = 1e-4;

/// What a VALUE word means for a field of some type.
struct WordValue {
    enum class Form {
        Value,  // `value` holds it
        Target, // a reference field given a target path: resolve the word
    };
    Form form = Form::Value;
    FieldValue value;
    int count = 0; // numbers given for vectors and colours (3 or 4 for a colour)
};

/// Reads a VALUE word for a field of this type: a number, true/false, text, blank- or
/// comma-separated numbers for vectors, colours and rotations, `null` or a target for
/// references, a length for lists. False (and a message) when the word is not of that kind
/// or the field's kind cannot be compared or set from one word.
bool parseWordValue(const FieldType& type, std::string_view word, WordValue& out,
                    std::string& error);

/// Whether the field holds the word's value (references compare by what they refer to).
bool fieldMatches(const void* address, const FieldType& type, const WordValue& expected);

/// The field's value for messages: 3, true, "text", (1, 2, 3), /A/B, null, [1, 2]...
std::string formatField(const void* address, const FieldType& type);
/// The word's value for messages, in the same form as formatField.
std::string formatWordValue(const FieldType& type, const WordValue& v);
/// A node for messages: an object's path, a component's path and type, or a field's value.
std::string formatNode(const TargetNode& node);

/// Whether two nodes name the same object, component or asset, or hold equal values. A
/// component and an object compare by their objects.
bool sameNodes(const TargetNode& a, const TargetNode& b);

/// The argument a call passes to the operation: none when `word` is null, else the word
/// read as the operation's kind. False (and a message) when they do not fit.
bool argFromWord(const TypeInfo& type, const OpInfo& op, const std::string* word, Arg& out,
                 std::string& error);

/// Text as messages show it: in quotes, with quotes and backslashes escaped.
std::string quoteText(std::string_view text);

} // namespace bf::scenario
