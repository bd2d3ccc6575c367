// World poses are cached per transform; every kind of change must reach the whole subtree.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

using namespace ash;

namespace {

// The world matrix composed from scratch, up the chain.
Mat4 Reference(const Transform& t) {
  // Read right to left: a point is scaled, then rotated, then moved. Another order would give a
  // different matrix once scale or rotation is set.
  const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                     glm::scale(Mat4(1.0f), t.localScale());
  // Uses only local values and the parent links, never a cached world matrix, so a stale cache
  // cannot make both sides of the comparison agree.
  return t.parent() ? Reference(*t.parent()) * local : local;
}

void ExpectNear(const Mat4& a, const Mat4& b) {
  // GLM matrices are column-major, so the first index is the column and the translation sits in
  // column 3.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

// One way of changing the tree. It receives all four transforms so that a row can touch the one it
// needs; the leaf is what gets checked afterwards.
struct Change {
  const char* name;
  std::function<void(World&, Transform& root, Transform& mid, Transform& leaf, Transform& other)> apply;
};

TEST(Transform, CachedWorldFollowsEveryChangeDownTheTree) {
  const Change changes[] = {
      {"root moves", [](World&, Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({1, 2, 3}); }},
      // The middle composes anew before the leaf is read: the leaf must notice by the middle's
      // stamp, not by any flag of its own.
      {"root moves, the middle read first", [](World&, Transform& r, Transform& m, Transform&, Transform&) {
         r.SetPosition({1, 2, 3});
         (void)m.localToWorld();
       }},
      {"middle turns", [](World&, Transform&, Transform& m, Transform&, Transform&) { m.SetEulerAngles({0, 90, 0}); }},
      {"root scales", [](World&, Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale({2, 1, 0.5f}); }},
      {"middle rotates about its axes", [](World&, Transform&, Transform& m, Transform&, Transform&) { m.Rotate({30, 0, 10}); }},
      {"leaf posed", [](World&, Transform&, Transform&, Transform& l, Transform&) {
         l.SetLocalPose({0, -1, 0}, QuatFromEuler({45, 0, 0}), Vec3(1.5f));
       }},
      {"middle re-parented, world kept", [](World&, Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, true); }},
      {"middle re-parented, local kept", [](World&, Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
      {"middle looks at a point", [](World&, Transform&, Transform& m, Transform&, Transform&) { m.LookAt({5, 0, 5}); }},
      {"middle made a root", [](World&, Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr, false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Each case builds its own world, so a re-parented or scaled tree does not carry over into the
    // next one.
    VirtualClock clock;
    World w(clock);
    GameObject& other = w.CreateObject("other");
    other.transform().SetPosition({-4, 0, 2});
    // Away from the origin and turned, so that re-parenting with the world pose kept and with the
    // local pose kept lead to different results.
    other.transform().SetEulerAngles({0, 30, 0});
    GameObject& root = w.CreateObject("root");
    root.transform().SetPosition({0, 1, 0});
    GameObject& mid = w.CreateObject("mid", &root.transform());
    mid.transform().SetLocalPosition({0, 1, 0.5f});
    GameObject& leaf = w.CreateObject("leaf", &mid.transform());
    // Nonzero offsets at each level make ancestor changes visible in the leaf. It starts at (0.3,
    // 2, 0.5); moving the root from (0, 1, 0) to (1, 2, 3) must take it to (1.3, 3, 3.5).
    leaf.transform().SetLocalPosition({0.3f, 0, 0});
    Transform& lt = leaf.transform();
    const Vec3 worldBefore = lt.position();  // composes and caches the chain
    // The baseline has to be taken after the first read and before the change. Without a filled
    // cache there would be nothing stale for the change to expose.
    const uint64_t stamp = lt.worldStamp();
    EXPECT_EQ(lt.worldStamp(), stamp) << "reading again composes nothing";
    c.apply(w, root.transform(), mid.transform(), lt, other.transform());
    ExpectNear(lt.localToWorld(), Reference(lt));
    // Checks position() separately from the matrix, against the translation column of the
    // reference.
    EXPECT_NEAR(glm::distance(lt.position(), Vec3(Reference(lt)[3])), 0.0f, 1e-4f);
    // Compared as std::string to match the text rather than the pointers. The literal must stay
    // the same as the row's name above, or that case falls into the other branch. Here the leaf
    // must not move in the world, and its stamp is left unchecked.
    if (std::string(c.name) == "middle re-parented, world kept") {
      EXPECT_NEAR(glm::distance(lt.position(), worldBefore), 0.0f, 1e-4f);
    } else {
      // A new stamp is how a transform further down notices that its ancestor was composed anew,
      // so a changed pose must not keep the old one.
      EXPECT_NE(lt.worldStamp(), stamp);
    }
  }
}

}  // namespace
