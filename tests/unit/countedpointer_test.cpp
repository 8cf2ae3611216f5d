#include "countedpointer.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Probe : Counter {
  explicit Probe(int *destroyed) : destroyed(destroyed) {}
  ~Probe() override { ++*destroyed; }
  int *destroyed;
};
struct DerivedProbe : Probe {
  using Probe::Probe;
};

TEST(CountedPointer, LastPointerDestroysTheObject) {
  int destroyed = 0;
  {
    CountedPointer<Probe> a(new Probe(&destroyed));
    EXPECT_EQ(a->count, 1);
    {
      CountedPointer<Probe> b = a;
      EXPECT_EQ(a->count, 2);
    }
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(CountedPointer, SelfAssignmentKeepsTheObject) {
  int destroyed = 0;
  CountedPointer<Probe> a(new Probe(&destroyed));
  CountedPointer<Probe> &alias = a;
  a = alias;
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(a->count, 1);
}

TEST(CountedPointer, AssignmentReleasesTheOldObject) {
  int first = 0, second = 0;
  CountedPointer<Probe> a(new Probe(&first));
  CountedPointer<Probe> b(new Probe(&second));
  a = b;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(b->count, 2);
  a.clr();
  EXPECT_FALSE(a);
  EXPECT_EQ(b->count, 1);
}

TEST(CountedPointer, DerivedConvertsToBaseAndShares) {
  int destroyed = 0;
  CountedPointer<DerivedProbe> d(new DerivedProbe(&destroyed));
  CountedPointer<Probe> base = d;
  EXPECT_EQ(d->count, 2);
  d.clr();
  EXPECT_EQ(destroyed, 0);
  base.set(nullptr);
  EXPECT_EQ(destroyed, 1);
}

TEST(CountedPointer, NullPointerTakesNoCount) {
  CountedPointer<Probe> a;
  CountedPointer<Probe> b = a;
  EXPECT_FALSE(b);
  b.clr();
}

} // namespace

// A move hands the one count over: nothing is destroyed, the source is
// left null, and a moved-into pointer lets its old object go.
TEST(CountedPointer, MoveHandsTheCountOver) {
  int destroyed = 0;
  CountedPointer<Probe> a(new Probe(&destroyed));
  CountedPointer<Probe> b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b->count, 1);
  CountedPointer<Probe> c(new Probe(&destroyed));
  c = std::move(b);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(b);
  EXPECT_EQ(c->count, 1);
  c = std::move(c);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(c->count, 1);
}
