/*
 * Tests intrusive reference counting and weak pointers by counting destructions and watching when
 * a pointer turns null. Node reports its death to a counter outside itself, which can still be
 * read once the object is gone. The weak pointer tests invalidate, release and destroy a factory
 * or owner step by step and look at the pointers handed out before and after.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "qxutil/base/ref_counted.h"
#include "qxutil/base/weak_ptr.h"

namespace qx {
namespace {

class Node : public RefCountedThreadSafe<Node> {
 public:
  explicit Node(std::atomic<int>* deaths) : deaths_(deaths) {}

  scoped_refptr<Node> next;

 private:
  // The private destructor keeps a Node from being deleted directly or placed on the stack; the
  // base needs friendship to destroy it.
  friend class RefCountedThreadSafe<Node>;
  ~Node() { ++*deaths_; }

  std::atomic<int>* const deaths_;
};

TEST(RefCounted, TheLastOfManyThreadsDestroysOnce) {
  std::atomic<int> deaths = 0;
  scoped_refptr<Node> node = new Node(&deaths);
  {
    // Each jthread joins in its destructor, so the end of this block waits for all four and their
    // captured references before the count is checked.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([node] {
        for (int copies = 0; copies < 100'000; ++copies) scoped_refptr<const Node> copy = node;
      });
    }
  }
  EXPECT_TRUE(node->HasOneRef());
  EXPECT_EQ(deaths, 0);
  node.reset();
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounted, AssignmentKeepsWhatOnlyTheOldObjectHeld) {
  std::atomic<int> deaths = 0;
  scoped_refptr<Node> head = new Node(&deaths);
  head->next = new Node(&deaths);
  // Assigns the object head already holds. The new reference must be taken before the old one is
  // dropped, or the count would reach zero in between.
  head = head.get();
  EXPECT_EQ(deaths, 0);
  // The source lies inside the node that this assignment destroys, so it has to be read and
  // referenced first. One death is right; two would mean the second node went as well.
  head = head->next;
  EXPECT_EQ(deaths, 1);

  const scoped_refptr<Node> moved = std::move(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_TRUE(moved->HasOneRef());
}

TEST(RefCounted, TraitsDecideHowAnObjectEnds) {
  struct Pooled;
  static const Pooled* returned;
  struct Return {
    // Runs in place of delete when the last reference goes, which is why the object can live on
    // the stack here.
    static void Destruct(const Pooled* object) { returned = object; }
  };
  struct Pooled : RefCountedThreadSafe<Pooled, Return> {
  } object;
  scoped_refptr<Pooled>(&object).reset();
  EXPECT_EQ(returned, &object);
}

TEST(RefCounted, ThePlainCountReportsItsLastRelease) {
  subtle::RefCountedBase count;
  count.AddRef();
  count.AddRef();
  EXPECT_FALSE(count.Release());
  EXPECT_TRUE(count.HasOneRef());
  EXPECT_TRUE(count.Release());
}

TEST(WeakPtr, TurnsNullWithItsFactoryAndStaysSo) {
  int value = 0;
  std::optional<WeakPtrFactory<int>> factory(&value);
  WeakPtr<int> first = factory->GetWeakPtr();
  const WeakPtr<const int> converted = factory->GetWeakPtr();
  EXPECT_EQ(converted.get(), &value);
  EXPECT_TRUE(factory->HasRefs());

  // Cuts off the pointers handed out so far, but the factory stays usable: the next GetWeakPtr
  // starts afresh.
  factory->Invalidate();
  EXPECT_FALSE(factory->HasRefs());
  WeakPtr<int> later = factory->GetWeakPtr();
  EXPECT_FALSE(first || converted);
  EXPECT_EQ(later.get(), &value);

  later.reset();
  EXPECT_FALSE(factory->HasRefs());
  later = factory->GetWeakPtr();
  factory.reset();
  EXPECT_FALSE(later);
}

TEST(WeakPtr, AnOwnerOutlivesTheDeathOfItsCopy) {
  const internal::WeakReferenceOwner owner;
  const internal::WeakReference shared = owner.GetRef();
  { const internal::WeakReferenceOwner copy = owner; }
  // The copy shares the owner's state and invalidates it on its death, which ends references taken
  // earlier. The owner must then give out a reference with new state.
  EXPECT_FALSE(shared.is_valid());
  EXPECT_TRUE(owner.GetRef().is_valid());
}

}  // namespace
}  // namespace qx
