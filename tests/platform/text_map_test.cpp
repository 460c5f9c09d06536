// The flat table that finds names: every change is checked against an ordinary map, with
// keys that crowd a few slots so runs of neighbours form, break and close up.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/core/text_map.h"

namespace tq {
namespace {

TEST(TextMap, AgreesWithAPlainMapThroughManyAddsAndErases) {
    struct Case {
        int keys;
        size_t hashMask; // few hash bits: keys pile up in the same runs
    };
    for (Case c : {Case{8, 0x3}, Case{40, 0x7}, Case{300, ~size_t{0}}, Case{300, 0xF0000000F}}) {
        SCOPED_TRACE("keys " + std::to_string(c.keys));
        TextMap<int> map;
        std::map<std::string, int> model;
        std::mt19937 random(7);
        auto hashOf = [&](const std::string& key) { return TextMap<int>::HashOf(key) & c.hashMask; };
        for (int step = 0; step < 20000; ++step) {
            std::string key = "k" + std::to_string(random() % static_cast<unsigned>(c.keys));
            if (random() % 3 == 0) {
                map.Erase(key, hashOf(key));
                model.erase(key);
            } else {
                map.At(key, hashOf(key)) += 1;
                model[key] += 1;
            }
            if (step % 97 != 0) continue;
            ASSERT_EQ(map.size(), model.size());
            for (int k = 0; k < c.keys; ++k) {
                std::string probe = "k" + std::to_string(k);
                int* found = map.Find(probe, hashOf(probe));
                auto it = model.find(probe);
                ASSERT_EQ(found != nullptr, it != model.end()) << probe << " at step " << step;
                if (found) {
                    ASSERT_EQ(*found, it->second) << probe;
                }
            }
        }
    }
}

TEST(TextMap, FindsByTextAloneAndEmptyKeysToo) {
    TextMap<int> map;
    EXPECT_EQ(map.Find("door"), nullptr);
    map.At("") = 1;
    map.At("door") = 2;
    map.At("ประตู") = 3;
    EXPECT_EQ(*map.Find(""), 1);
    EXPECT_EQ(*map.Find(std::string("do") + "or"), 2);
    EXPECT_EQ(*map.Find("ประตู"), 3);
    map.Erase("door");
    map.Erase("door"); // twice is harmless
    EXPECT_EQ(map.Find("door"), nullptr);
    EXPECT_EQ(map.size(), 2u);
}

} // namespace
} // namespace tq
