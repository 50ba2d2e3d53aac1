#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The codes a reading may consist of, as a tree of dots and dashes: node 0 is the empty code, each
// node's children add a dot or a dash, and a node is complete where a code ends. Without codes it
// accepts every code: one node that is its own child and always complete.
class CodeTrie
{
public:
    CodeTrie() = default;
    // Codes in the given dot and dash characters; other codes (with other characters) are skipped.
    CodeTrie(const std::vector<std::string>& codes, char dot, char dash);

    size_t size() const { return m_nodes.size(); }
    // The node after adding an element (`dash` false for a dot); -1 when no code goes on so.
    int child(size_t node, bool dash) const { return m_nodes[node].next[dash ? 1 : 0]; }
    bool complete(size_t node) const { return m_nodes[node].complete; }

private:
    struct Node
    {
        int next[2] = {0, 0};
        bool complete = true;
    };
    std::vector<Node> m_nodes {Node {}};
};
