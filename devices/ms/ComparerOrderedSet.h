#pragma once
// A set ordered by a supplied three-way comparer, kept as a red-black search tree. A look-up
// walks from the root and stops at the first entry that compares equal, so that a comparer with
// a tolerance (not transitive) is answered the way a search tree answers it, not the way a
// search over the sorted entries would.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

template <typename T>
class ComparerOrderedSet {
 public:
  using Comparer = std::function<std::int32_t(const T&, const T&)>;

  explicit ComparerOrderedSet(Comparer compare) : compare_(std::move(compare)) {}

  // The set becomes {only}.
  void Reset(T only) {
    nodes_.clear();
    nodes_.push_back(Node{std::move(only), kNone, kNone, kNone, false});
    root_ = 0;
  }

  bool Contains(const T& x) const {
    std::int32_t n = root_;
    while (n != kNone) {
      const std::int32_t c = compare_(x, nodes_[At(n)].item);
      if (c == 0) return true;
      n = c < 0 ? nodes_[At(n)].left : nodes_[At(n)].right;
    }
    return false;
  }

  // Adds x unless an entry on its search path compares equal; true when added.
  bool Add(T x) {
    std::int32_t parent = kNone;
    std::int32_t n = root_;
    std::int32_t c = 0;
    while (n != kNone) {
      c = compare_(x, nodes_[At(n)].item);
      if (c == 0) return false;
      parent = n;
      n = c < 0 ? nodes_[At(n)].left : nodes_[At(n)].right;
    }
    const auto added = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(Node{std::move(x), kNone, kNone, parent, true});
    if (parent == kNone) {
      root_ = added;
    } else if (c < 0) {
      nodes_[At(parent)].left = added;
    } else {
      nodes_[At(parent)].right = added;
    }
    Rebalance(added);
    return true;
  }

  std::size_t Count() const noexcept { return nodes_.size(); }

 private:
  static constexpr std::int32_t kNone = -1;
  struct Node {
    T item;
    std::int32_t left;
    std::int32_t right;
    std::int32_t parent;
    bool red;
  };

  static std::size_t At(std::int32_t n) noexcept { return static_cast<std::size_t>(n); }
  bool IsRed(std::int32_t n) const noexcept { return n != kNone && nodes_[At(n)].red; }

  void Rotate(std::int32_t n, bool left) {
    Node& node = nodes_[At(n)];
    const std::int32_t child = left ? node.right : node.left;
    Node& c = nodes_[At(child)];
    const std::int32_t inner = left ? c.left : c.right;
    if (left) {
      node.right = inner;
      c.left = n;
    } else {
      node.left = inner;
      c.right = n;
    }
    if (inner != kNone) nodes_[At(inner)].parent = n;
    c.parent = node.parent;
    if (node.parent == kNone) {
      root_ = child;
    } else if (nodes_[At(node.parent)].left == n) {
      nodes_[At(node.parent)].left = child;
    } else {
      nodes_[At(node.parent)].right = child;
    }
    node.parent = child;
  }

  void Rebalance(std::int32_t n) {
    while (IsRed(nodes_[At(n)].parent)) {
      const std::int32_t p = nodes_[At(n)].parent;
      const std::int32_t g = nodes_[At(p)].parent;
      const bool parentIsLeft = nodes_[At(g)].left == p;
      const std::int32_t uncle = parentIsLeft ? nodes_[At(g)].right : nodes_[At(g)].left;
      if (IsRed(uncle)) {
        nodes_[At(p)].red = false;
        nodes_[At(uncle)].red = false;
        nodes_[At(g)].red = true;
        n = g;
        continue;
      }
      const bool nIsLeft = nodes_[At(p)].left == n;
      if (nIsLeft != parentIsLeft) {
        Rotate(p, parentIsLeft);
        n = p;
      }
      const std::int32_t top = nodes_[At(n)].parent;
      nodes_[At(top)].red = false;
      nodes_[At(g)].red = true;
      Rotate(g, !parentIsLeft);
    }
    nodes_[At(root_)].red = false;
  }

  Comparer compare_;
  std::vector<Node> nodes_;
  std::int32_t root_ = kNone;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
