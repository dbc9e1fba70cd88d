/*
 * Checks helpers for lists and for scene objects: cutting into pages, picking and shuffling at
 * random, then setting layers, destroying siblings or children and resetting a transform. The
 * tests that draw random numbers or build objects create an Engine first. The object test steps
 * one frame after its destroy calls, and only then asks its Refs which objects are gone.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "game/common/LinqExtensions.h"
#include "game/common/ObjectExtensions.h"

namespace qs {

TEST(LinqExtensions, ChunkCutsIntoPagesLazily) {
    std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
    std::vector<size_t> sizes;
    for (auto chunk : LinqExtensions::Chunk(seven, 3)) sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 1}));

    LogCapture log;
    auto zero = LinqExtensions::Chunk(seven, 0);
    EXPECT_TRUE(log.entries().empty());  // nothing is reported before enumeration starts
    int chunks = 0;
    // The added 1 makes even an empty chunk count, so a total of 0 proves the loop body never ran.
    for (auto c : zero) chunks += int(c.size()) + 1;
    EXPECT_EQ(chunks, 0);
    EXPECT_EQ(log.Count("Chunk size <= 0 !!!"), 1);
}

TEST(LinqExtensions, RandomAtAndShuffle) {
    Engine e;
    // An empty list yields the element type's default value, 0 or an empty string.
    EXPECT_EQ(LinqExtensions::RandomAt(std::vector<int>{}), 0);
    EXPECT_EQ(LinqExtensions::RandomAt(std::vector<std::string>{}), "");
    std::vector<int> v{10, 20, 30};
    std::map<int, int> seen;
    for (int i = 0; i < 300; ++i) seen[LinqExtensions::RandomAt(v)]++;
    EXPECT_EQ(seen.size(), 3u);
    // 300 draws over three values average 100 each, so a floor of 50 leaves ample room for chance.
    for (auto& [k, n] : seen) EXPECT_GT(n, 50) << k;

    std::vector<int> many(50);
    for (int i = 0; i < 50; ++i) many[size_t(i)] = i;
    auto shuffled = LinqExtensions::Shuffle(many);
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);  // a permutation
}

TEST(ObjectExtensions, LayersSiblingsChildrenAndReset) {
    Engine e;
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    auto* grandchild = GameObject::Create("grandchild", &child->transform());
    auto* sibling = GameObject::Create("sibling", &root->transform());
    // Refs are taken while all four objects live, because they can still be tested after the
    // destruction.
    Ref<GameObject> rootRef = RefOf(root), childRef = RefOf(child), grandRef = RefOf(grandchild),
                    sibRef = RefOf(sibling);
    SceneObjectExtensions::SetLayer(*root, 5);
    EXPECT_EQ(grandchild->layer, 5);

    TransformExtensions::DestroyAllSiblings(root->transform());  // a root: nothing happens
    TransformExtensions::DestroyAllSiblings(child->transform());
    e.Step(1 / 60.f);
    EXPECT_FALSE(sibRef);
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(rootRef);

    grandchild->transform().SetLocalPosition({1, 2, 3});
    grandchild->transform().SetLocalScale({2, 2, 2});
    grandchild->transform().SetLocalEulerAngles({0, 90, 0});
    TransformExtensions::ResetTransform(grandchild->transform());
    EXPECT_EQ(grandchild->transform().localPosition(), Vec3(0));
    EXPECT_EQ(grandchild->transform().localScale(), Vec3(1));
    EXPECT_NEAR(Math::Angle(grandchild->transform().localRotation(), Math::Identity), 0.f, 1e-3f);

    // The grandchild hangs under the child, so it must go with it.
    TransformExtensions::DestroyAllChildren(root->transform());
    e.Step(1 / 60.f);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    EXPECT_EQ(root->transform().childCount(), 0);
}

}  // namespace qs
