/*
 * Builds the code tree by walking each usable code from node 0, adding a node wherever a step is
 * missing, and marking its last node complete; when no code is usable, it falls back to the single
 * accept-all node.
 */
#include "core/decode/CodeTrie.h"

CodeTrie::CodeTrie(const std::vector<std::string>& codes, char dot, char dash)
{
    // Unlike the default node, this root has no children and is not complete, so an empty reading
    // is no code.
    m_nodes = {Node {{-1, -1}, false}};
    for (const std::string& code : codes) {
        if (code.empty() || code.find_first_not_of(std::string {dot, dash}) != std::string::npos)
            continue;
        size_t node = 0;
        for (const char element : code) {
            const int side = element == dash ? 1 : 0;
            if (m_nodes[node].next[side] < 0) {
                // The new node's index is the size before the push; a duplicate code only walks
                // existing nodes.
                m_nodes[node].next[side] = static_cast<int>(m_nodes.size());
                m_nodes.push_back(Node {{-1, -1}, false});
            }
            node = static_cast<size_t>(m_nodes[node].next[side]);
        }
        m_nodes[node].complete = true;
    }
    // No usable code at all: everything goes, as without codes.
    if (m_nodes.size() == 1)
        m_nodes = {Node {}};
}
