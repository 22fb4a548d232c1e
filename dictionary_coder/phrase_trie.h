#pragma once
// The phrases of the dictionary as a tree that outlives the entries holding
// them, so that finding "the current phrase and one character more" is one
// table look-up and storing a phrase is a few stores with no search.
//
// A node stands for one phrase; its children are the phrase with one
// character more. Entries hold nodes: the alphabet's entries hold the
// one-character nodes for good, a learnt entry the node of its phrase until
// the replacement gives it another. A node stays in the tree while an entry
// holds it or while it has children, even when no entry holds it any more:
// a phrase whose prefix is forgotten cannot be found (the walk never reaches
// it), but once the prefix is stored again the walk goes on through the
// prefix's node to it, with no search for the phrases it extends. A node
// that is neither held nor has children leaves the tree, and its parent with
// it when that is left in the same state.
//
// Every stored phrase is new when it is stored (it did not fit), except one
// cut to 120 characters, which repeats the phrase just found; so a phrase
// shorter than 120 is held by one entry at most, and only a 120-character
// node, which has no children, can have several holders, of whom the one of
// highest index answers the look-up.
#include <array>
#include <cstdint>
#include <cstring>

#include "dictionary.h"

namespace dictionary_coder {

// Each held learnt node of length n keeps at most n - 1 nodes without a
// holder in the tree (its prefixes), and a store takes its node before it
// lets the slot's old one go.
inline constexpr unsigned kTrieNodes = 1 + kDictionaryCapacity * kPhraseCapacity + 1;

// The stack of free nodes as a reset leaves it, whatever the alphabet:
// place i holds node kTrieNodes - 1 - i, so the lowest numbers are taken
// first and the nodes in use stay close together. A reset comes with every
// text, and copying the stack is cheaper than counting it out again.
inline constexpr std::array<std::uint16_t, kTrieNodes> kFreshFreeStack = [] {
  std::array<std::uint16_t, kTrieNodes> stack{};
  for (unsigned place = 0; place < kTrieNodes; ++place) {
    stack[place] = static_cast<std::uint16_t>(kTrieNodes - 1 - place);
  }
  return stack;
}();

template <int RowWidth>
class PhraseTrie {
 public:
  // Node 0 is where the walk starts before the text's first character: its
  // row leads to the one-character nodes. It is the parent of those and no
  // cell names it (a cell of 0 names nothing).
  static constexpr unsigned kStart = 0;

  // Empties the tree and gives entries 1..alphabet_size their one-character
  // nodes, node k for entry k, whose character has the cell k - 1 of every
  // row (its symbol).
  void reset(int alphabet_size) {
    clear_tree();
    std::memset(node_of_, 0, sizeof node_of_);
    // Every node above the alphabet's is free.
    free_count_ = kNodes - 1 - static_cast<unsigned>(alphabet_size);
    std::memcpy(free_, kFreshFreeStack.data(), free_count_ * sizeof free_[0]);
    for (int k = 1; k <= alphabet_size; ++k) {
      Node& node = nodes_[k];
      node.length = 1;
      node.column = static_cast<std::uint16_t>(k - 1);
      node.holder = static_cast<std::uint16_t>(k);
      node.holders = 1;
      nodes_[kStart].cell[k - 1] = static_cast<std::uint16_t>(k);
      node_of_[k] = static_cast<std::uint16_t>(k);
    }
  }

  // The top of the stack of free nodes. The coding loop keeps it in a
  // register while it runs (a member would be read again after every byte
  // the loop writes out) and hands it back at the end.
  struct FreeNodes {
    std::uint16_t* top;
  };
  FreeNodes free_nodes() { return {free_ + free_count_}; }
  void give_back(FreeNodes free) { free_count_ = static_cast<unsigned>(free.top - free_); }

  // The held node of phrase(node) + the character of cell `column`, or 0
  // when no entry holds that phrase. A cell holds the child's node, with kUnheld
  // added while no entry holds it: as a signed number it is above 0 exactly
  // when the child is held.
  unsigned held_child(unsigned node, unsigned column) const {
    const std::int16_t cell = static_cast<std::int16_t>(nodes_[node].cell[column]);
    return cell > 0 ? static_cast<unsigned>(cell) : 0;
  }
  // The entry of highest index holding the node.
  int holder(unsigned node) const { return nodes_[node].holder; }
  // The node held by `entry`, 0 for an entry that has learnt nothing.
  unsigned node_of(int entry) const { return node_of_[entry]; }
  int length(unsigned node) const { return nodes_[node].length; }
  unsigned column(unsigned node) const { return nodes_[node].column; }
  unsigned parent(unsigned node) const { return nodes_[node].parent; }

  // Makes `slot` hold phrase(found) + the character of cell `column`, cut to 120
  // characters; found is a held node and no entry holds the extended phrase.
  // first_free..last are the learnt entries.
  void store(int slot, unsigned found, unsigned column, int first_free, int last, FreeNodes& free) {
    const unsigned old = node_of_[slot];
    Node& parent = nodes_[found];
    if (parent.length == kPhraseCapacity) [[unlikely]] {
      store_cut(slot, found, first_free, last, free);
      return;
    }
    // The extension may still be in the tree, without a holder, for the
    // phrases that extend it; it then has the parent, column and length
    // written here already, and keeps its children. Otherwise it takes the
    // free node on top, whose children are none.
    std::uint16_t& cell = parent.cell[column];
    const unsigned kept = cell & (kUnheld - 1u);
    const unsigned fresh = kept == 0 ? 1u : 0u;
    const unsigned child = kept | (free.top[-1] & (0u - fresh));
    free.top -= fresh;
    parent.children = static_cast<std::uint16_t>(parent.children + fresh);
    cell = static_cast<std::uint16_t>(child);
    Node& node = nodes_[child];
    node.parent = static_cast<std::uint16_t>(found);
    node.holder = static_cast<std::uint16_t>(slot);
    node.length = static_cast<std::uint16_t>(parent.length + 1);
    node.holders = 1;
    node.column = static_cast<std::uint16_t>(column);
    node_of_[slot] = static_cast<std::uint16_t>(child);
    // Last: when the slot held `found` itself, found keeps its new child.
    if (old != 0) [[likely]] release(slot, old, first_free, last, free);
  }

 private:
  static constexpr std::uint16_t kUnheld = 0x8000;
  static constexpr unsigned kNodes = kTrieNodes;
  static_assert(kNodes < kUnheld);

  // One record a node: what the store needs, then the row the walk reads.
  // A power of two of bytes, so that the walk finds a row by one shift.
  // Cells of a child that has left the tree are 0, so a node leaves with
  // its row cleared and is taken again as it is.
  // The fields are 16 bits wide, none a byte: the compiler must assume that
  // a store of a byte may change any value it holds in a register.
  static constexpr std::size_t kRecordBytes = 16 + RowWidth * 2 <= 128 ? 128 : 256;
  struct alignas(kRecordBytes) Node {
    std::uint16_t parent;
    std::uint16_t holder;    // the highest entry holding the node, 0: none
    std::uint16_t length;    // characters of the phrase
    std::uint16_t holders;   // entries holding the node
    std::uint16_t column;    // the cell of the phrase's last character
    std::uint16_t children;  // cells not 0
    std::uint16_t unused[2];
    std::uint16_t cell[RowWidth];
  };
  static_assert(sizeof(Node) == kRecordBytes);

  // A cut phrase is found's own: one holder more, unless it is the slot.
  void store_cut(int slot, unsigned found, int first_free, int last, FreeNodes& free) {
    const unsigned old = node_of_[slot];
    if (old == found) return;
    Node& node = nodes_[found];
    node_of_[slot] = static_cast<std::uint16_t>(found);
    ++node.holders;
    if (slot > node.holder) node.holder = static_cast<std::uint16_t>(slot);
    if (old != 0) release(slot, old, first_free, last, free);
  }

  // `slot` holds `node` no longer. A node left with neither holder nor
  // children goes back to the free ones and leaves its parent's row.
  void release(int slot, unsigned node, int first_free, int last, FreeNodes& free) {
    Node& n = nodes_[node];
    if (n.holders > 1) [[unlikely]] {
      --n.holders;
      if (n.holder == slot) n.holder = static_cast<std::uint16_t>(highest_holder(node, first_free, last));
      return;
    }
    n.holder = 0;
    n.holders = 0;
    // Worked out without a jump: whether a node keeps children is as likely
    // as not to repeat from one store to the next.
    const unsigned keeps = n.children != 0 ? 1u : 0u;
    const unsigned parent = n.parent;
    Node& p = nodes_[parent];
    p.cell[n.column] = static_cast<std::uint16_t>((node | kUnheld) & (0u - keeps));
    *free.top = static_cast<std::uint16_t>(node);
    free.top += 1 - keeps;
    // Tested from the register, not read back: reading the two counts as
    // one word right after storing one of them would stall the load. One
    // test, as the two together are rarely 0 but each often is.
    const unsigned children = p.children - (1 - keeps);
    p.children = static_cast<std::uint16_t>(children);
    if ((children | p.holders) == 0) [[unlikely]] leave(parent, free);
  }

  // `node`, held by none, has lost its last child: it leaves the tree, and
  // so does each prefix left the same way.
  void leave(unsigned node, FreeNodes& free) {
    for (;;) {
      const Node& n = nodes_[node];
      Node& p = nodes_[n.parent];
      p.cell[n.column] = 0;
      *free.top++ = static_cast<std::uint16_t>(node);
      const unsigned children = p.children - 1u;
      p.children = static_cast<std::uint16_t>(children);
      if (children != 0 || p.holders != 0) return;
      node = n.parent;
    }
  }

  // Clears every node in the tree, which is every node some row names,
  // from the start node down; the free ones are clear already. (The stack
  // of free nodes holds the nodes still to be cleared.)
  void clear_tree() {
    unsigned count = 0;
    free_[count++] = kStart;
    while (count > 0) {
      Node& node = nodes_[free_[--count]];
      for (const std::uint16_t cell : node.cell) {
        if (cell != 0) free_[count++] = static_cast<std::uint16_t>(cell & (kUnheld - 1u));
      }
      node = Node{};
    }
  }

  // The highest learnt entry holding `node` (which has another holder left).
  int highest_holder(unsigned node, int first_free, int last) const {
    for (int entry = last; entry >= first_free; --entry) {
      if (node_of_[entry] == node) return entry;
    }
    return 0;
  }

  Node nodes_[kNodes] = {};
  std::uint16_t node_of_[kDictionaryCapacity + 1] = {};
  std::uint16_t free_[kNodes] = {};
  unsigned free_count_ = 0;
};

}  // namespace dictionary_coder
