/*
 * Checks how types get the names that scene files and scripts use, and how field labels are built
 * from them. The types below cover a component registered under another name, records, references,
 * lists and components without a name. The macros name their types before a test runs, while
 * LateNamed gets its name in the middle of one, so labels can be compared before and after. The
 * registry is shared by the whole program, so types and names added by one test are still there in
 * the next.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

// The C++ class was renamed; scene files and scripts still know it as "Gauge".
struct RenamedGauge : Component {
    int level = 0;
    static void describe(Describe<RenamedGauge>& d) { d.field("level", &RenamedGauge::level); }
};

// Not a component: a plain record, described field by field, that other types can hold by value.
struct GaugeRecord {
    float value = 0;
    static void describe(Describe<GaugeRecord>& d) { d.field("value", &GaugeRecord::value); }
};

struct DialAsset : AssetName {};

// Named only after its field types exist, as when another file's registration runs later.
struct LateNamed : Component {};

// Has one field of each kind whose label is checked: a reference, a list of references, a record
// and an asset name.
struct Panel : Component {
    Ref<RenamedGauge> gauge;
    std::vector<Ref<LateNamed>> lates;
    GaugeRecord record;
    DialAsset dial;
    static void describe(Describe<Panel>& d) {
        d.field("gauge", &Panel::gauge)
            .field("lates", &Panel::lates)
            .field("record", &Panel::record)
            .field("dial", &Panel::dial);
    }
};

// Holds a reference one level down, so a search for references has to look inside records.
struct LinkRecord {
    Ref<SceneObject> to;
    static void describe(Describe<LinkRecord>& d) { d.field("to", &LinkRecord::to); }
};

// Used from code only, never registered by name.
struct CodeOnly : Component {};

} // namespace

BF_COMPONENT_AS(RenamedGauge, "Gauge")
BF_COMPONENT(Panel)
BF_TYPE_NAME(GaugeRecord, "GaugeRecord")
BF_TYPE_NAME(DialAsset, "DialAsset")

namespace {

TEST(TypeRegistryTest, ComponentTypesGoByTheirRegisteredNames) {
    const TypeRegistry& registry = TypeRegistry::get();
    // Compares addresses: the lookup must return the very entry that typeOf gives, not an equal
    // copy.
    EXPECT_EQ(registry.find("Gauge"), &typeOf<RenamedGauge>());
    EXPECT_EQ(registry.find("RenamedGauge"), nullptr);
    EXPECT_EQ(typeOf<RenamedGauge>().name, "Gauge");
    EXPECT_EQ(typeOf<Panel>().name, "Panel");
    // A type without a name still has an entry, but its empty name must not make it findable.
    EXPECT_EQ(typeOf<CodeOnly>().name, "");
    EXPECT_EQ(registry.find(""), nullptr);
}

TEST(TypeRegistryTest, FieldLabelsAreMadeOfRegisteredNamesWhenEverTheyAreGiven) {
    const TypeInfo& panel = typeOf<Panel>();
    struct Case {
        const char* field;
        const char* before;
        const char* after;
    } cases[] = {{"gauge", "Ref<Gauge>", "Ref<Gauge>"},
                 {"lates", "list of Ref<(unnamed type)>", "list of Ref<Late>"},
                 {"record", "GaugeRecord", "GaugeRecord"},
                 {"dial", "DialAsset", "DialAsset"}};
    // The "before" column holds only while LateNamed has no name, so this loop has to come ahead
    // of registerTypeName.
    for (const Case& c : cases)
        EXPECT_EQ(panel.findField(c.field)->type->name, c.before) << c.field;
    registerTypeName<LateNamed>("Late");
    // The labels are read again through the same Panel entry, so a label fixed when the field was
    // described would still say "(unnamed type)" here.
    for (const Case& c : cases)
        EXPECT_EQ(panel.findField(c.field)->type->name, c.after) << c.field;
    EXPECT_EQ(panel.findField("record")->type->record->name, "GaugeRecord");
}

TEST(TypeRegistryTest, OnlyFieldTypesThatNameObjectsWaitForEveryObjectOfTheFile) {
    // Lists and records take their answer from what they hold: a list of GaugeRecord holds only
    // floats and gives false, while a list of LinkRecord reaches a Ref and gives true. DialAsset
    // and TemplateRef do not count as naming objects.
    struct Case {
        const FieldType& type;
        bool namesObjects;
    } cases[] = {{fieldTypeOf<int>(), false},
                 {fieldTypeOf<std::string>(), false},
                 {fieldTypeOf<Vec3>(), false},
                 {fieldTypeOf<DialAsset>(), false},
                 {fieldTypeOf<TemplateRef>(), false},
                 {fieldTypeOf<GaugeRecord>(), false},
                 {fieldTypeOf<std::vector<GaugeRecord>>(), false},
                 {fieldTypeOf<Ref<SceneObject>>(), true},
                 {fieldTypeOf<Ref<RenamedGauge>>(), true},
                 {fieldTypeOf<std::vector<Ref<LateNamed>>>(), true},
                 {fieldTypeOf<Bindings>(), true},
                 {fieldTypeOf<LinkRecord>(), true},
                 {fieldTypeOf<std::vector<LinkRecord>>(), true}};
    for (const Case& c : cases)
        EXPECT_EQ(json::namesObjects(c.type), c.namesObjects) << c.type.name;
}

TEST(TypeRegistryTest, ANameIsGivenOnce) {
    // The macro has already given this name. Giving the same one again succeeds, a different one
    // is refused, and the first stays.
    EXPECT_TRUE(registerTypeName<GaugeRecord>("GaugeRecord"));
    EXPECT_FALSE(TypeRegistry::get().name(typeid(GaugeRecord), "Other"));
    EXPECT_EQ(typeNameOf<GaugeRecord>(), "GaugeRecord");
}

TEST(TypeRegistryTest, PassesVisitNamedTypesByNameThenUnnamedOnesInRegistrationOrder) {
    // The call itself enters CodeOnly in the registry, so this test does not depend on another
    // having run before it.
    typeOf<CodeOnly>();
    const std::vector<TypeInfo*>& order = TypeRegistry::get().passOrder();
    ASSERT_EQ(order.size(), TypeRegistry::get().types().size());
    // The size stands for "no unnamed type seen yet".
    std::size_t firstUnnamed = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->name.empty()) {
            if (firstUnnamed == order.size()) firstUnnamed = i;
            continue;
        }
        // A named type is accepted only until the first unnamed one. With A, B, unnamed, C,
        // firstUnnamed becomes 2 and C fails here.
        EXPECT_EQ(firstUnnamed, order.size()) << order[i]->name << " after an unnamed type";
        if (i > 0) {
            EXPECT_LE(order[i - 1]->name, order[i]->name);
        }
    }
    // Unnamed types have no name to sort by, so their registration index must rise strictly.
    for (std::size_t i = firstUnnamed + 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->index, order[i]->index);
    EXPECT_LT(firstUnnamed, order.size()); // CodeOnly is among them
}

} // namespace
} // namespace bf::test
