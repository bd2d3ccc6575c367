// The drawn zombie bodies: shared per kind and outfit, standing on the ground from the
// templates' pivots, within the triangle budget, in skin and cloth, and the dog shaped as a dog.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/content/ZombieBodies.h"
#include "game/state/MissionController.h"

using MC = MissionController;

namespace {

bool IsDog(int kind) { return kind == MC::DogZombie || kind == MC::BossZombieBoss5 || kind == MC::BossZombie1; }

ash::Bounds BoundsOf(const ash::Mesh& m) {
  ash::Bounds b{m.vertices.at(0).position, m.vertices.at(0).position};
  for (const ash::MeshVertex& v : m.vertices) b.Encapsulate(v.position);
  return b;
}

size_t Triangles(const ZombieBody& b) {
  size_t n = 0;
  for (const ash::MeshPtr& m : {b.torso, b.head, b.leftArm, b.rightArm, b.leftLeg, b.rightLeg, b.eyes, b.veins})
    if (m) n += m->indices.size() / 3;
  return n;
}

TEST(ZombieBodies, EveryKindIsSharedStandsOnTheGroundAndKeepsItsBudget) {
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    for (int outfit = 0; outfit < ZombieOutfits(kind); ++outfit) {
      SCOPED_TRACE(std::string(MC::ZombieTypeName(kind)) + " outfit " + std::to_string(outfit));
      const ZombieBody& b = ZombieBodyOf(kind, outfit);
      for (const ash::MeshPtr& m : {b.torso, b.head, b.leftArm, b.rightArm, b.leftLeg, b.rightLeg, b.eyes}) {
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->indices.empty());
      }
      ASSERT_TRUE(b.skin && b.glow);
      EXPECT_EQ(b.veins != nullptr, kind == MC::BossZommbie3);
      // Made once: the same meshes again, and an outfit past the last wraps round.
      EXPECT_EQ(ZombieBodyOf(kind, outfit).torso, b.torso);
      EXPECT_EQ(ZombieBodyOf(kind, outfit + ZombieOutfits(kind)).head, b.head);
      // Feet on the ground from the leg pivots' height (model size 1).
      const float hip = IsDog(kind) ? 0.42f : 0.72f;
      EXPECT_NEAR(hip + BoundsOf(*b.leftLeg).min.y, 0.0f, 0.03f);
      if (IsDog(kind)) {
        EXPECT_NEAR(hip + BoundsOf(*b.leftArm).min.y, 0.0f, 0.03f);  // the front legs too
      }
      // Dozens are drawn twice a frame: a software rasteriser's memory grows with the triangles.
      EXPECT_LT(Triangles(b), 3500u);
    }
  }
}

// The stand-in for a distance: the same parts at the same size, with markedly fewer triangles.
TEST(ZombieBodies, TheCoarseBodyKeepsEveryPartsSizeWithFewerTriangles) {
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    SCOPED_TRACE(MC::ZombieTypeName(kind));
    const ZombieBody& fine = ZombieBodyOf(kind, 0);
    const ZombieBody& coarse = ZombieBodyOf(kind, 0, BodyDetail::Coarse);
    ASSERT_NE(coarse.torso, fine.torso);
    EXPECT_EQ(ZombieBodyOf(kind, 0, BodyDetail::Coarse).torso, coarse.torso) << "made once";
    const ash::MeshPtr parts[][2] = {{fine.torso, coarse.torso},     {fine.head, coarse.head},
                                     {fine.leftArm, coarse.leftArm}, {fine.leftLeg, coarse.leftLeg}};
    for (const auto& [f, c] : parts) {
      ASSERT_TRUE(c && !c->indices.empty());
      const ash::Bounds a = BoundsOf(*f), b = BoundsOf(*c);
      EXPECT_LT(glm::length(a.min - b.min) + glm::length(a.max - b.max), 0.06f) << f->name;
    }
    EXPECT_LT(Triangles(coarse) * 10, Triangles(fine) * 8) << "at least a fifth fewer";
  }
}

// The shadow map's proxy: each part keeps its outline (within the part's bounds, give or take
// less than a texel of the map, and nearly all of its span on every axis: a zombie still casts a
// zombie's shadow) at a fraction of the full body's triangles.
TEST(ZombieBodies, TheShadowProxyKeepsEachPartsOutlineAtAFractionOfTheTriangles) {
  for (int kind = 0; kind < MC::kZombieTypeCount; ++kind) {
    SCOPED_TRACE(MC::ZombieTypeName(kind));
    const ZombieBody& fine = ZombieBodyOf(kind, 0);
    const ZombieBody& shadow = ZombieBodyOf(kind, 0, BodyDetail::Shadow);
    EXPECT_EQ(ZombieBodyOf(kind, 0, BodyDetail::Shadow).torso, shadow.torso) << "made once";
    const ash::MeshPtr parts[][2] = {{fine.torso, shadow.torso},     {fine.head, shadow.head},
                                     {fine.leftArm, shadow.leftArm}, {fine.leftLeg, shadow.leftLeg}};
    for (const auto& [f, s] : parts) {
      ASSERT_TRUE(s && !s->indices.empty()) << f->name;
      const ash::Bounds a = BoundsOf(*f), b = BoundsOf(*s);
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(b.min[axis], a.min[axis] - 0.03f) << f->name << " axis " << axis;  // under a texel
        EXPECT_LE(b.max[axis], a.max[axis] + 0.03f) << f->name << " axis " << axis;
        EXPECT_GT(b.max[axis] - b.min[axis], (a.max[axis] - a.min[axis]) * 0.8f) << f->name << " axis " << axis;
      }
    }
    EXPECT_LT(Triangles(shadow) * 3, Triangles(fine)) << "under a third of the full body's";
  }
}

TEST(ZombieBodies, WalkersWearClothOverSkinInOutfitsThatDiffer) {
  for (int kind : {MC::MaleZombie, MC::LadyZombie, MC::LadyZombie1, MC::DoctorZombie}) {
    SCOPED_TRACE(MC::ZombieTypeName(kind));
    std::set<ash::Surface> surfaces;
    for (const ash::MeshVertex& v : ZombieBodyOf(kind, 0).torso->vertices) surfaces.insert(v.surface);
    for (const ash::MeshVertex& v : ZombieBodyOf(kind, 0).head->vertices) surfaces.insert(v.surface);
    EXPECT_TRUE(surfaces.count(ash::Surface::Skin));
    EXPECT_TRUE(surfaces.count(ash::Surface::Cloth));
    ASSERT_GE(ZombieOutfits(kind), 2);
    // Another outfit: the same shape in other colours.
    const ash::Mesh& a = *ZombieBodyOf(kind, 0).torso;
    const ash::Mesh& b = *ZombieBodyOf(kind, 1).torso;
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    size_t recoloured = 0;
    for (size_t i = 0; i < a.vertices.size(); ++i)
      if (std::memcmp(a.vertices[i].color, b.vertices[i].color, 3) != 0) ++recoloured;
    EXPECT_GT(recoloured, a.vertices.size() / 4);
  }
}

TEST(ZombieBodies, TheDogHasASnoutForwardATailBehindAndLongLegs) {
  for (int kind : {MC::DogZombie, MC::BossZombieBoss5, MC::BossZombie1}) {
    SCOPED_TRACE(MC::ZombieTypeName(kind));
    const ZombieBody& b = ZombieBodyOf(kind, 0);
    const ash::Bounds head = BoundsOf(*b.head), torso = BoundsOf(*b.torso), leg = BoundsOf(*b.leftLeg);
    EXPECT_GT(head.max.z, 0.2f);                       // the snout reaches well past the skull
    EXPECT_GT(head.max.y, 0.1f);                       // ears above it
    EXPECT_LT(torso.min.z, -0.6f);                     // the tail past the haunches
    EXPECT_GT(torso.max.z - torso.min.z, 2.0f * (torso.max.y - torso.min.y));  // long, not tall
    EXPECT_GT(leg.max.y - leg.min.y, 0.35f);           // legs, not stumps
  }
}

}  // namespace
