/*
 * Keeps a tree of ATK objects in step with the access_view given to follow(), and brings a screen
 * reader's clicks and edits back to the app. follow() compares the view with the last one and
 * either replaces the frame's content or updates it in place, sending ATK's signals as it goes.
 * The C callbacks answer by reading the node their object points at; those that ask for a change
 * queue it in the shared state, and take_requests() later hands the queue to the app's function.
 * start() has to install the hooks and build the root before the bridge starts, and the_root holds
 * a process to one tree.
 */
#include "platform/sdl/accessibility.hpp"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/shell_texts.hpp"

namespace pelmora::desktop {
// Declared ahead because the GObject structs below hold a pointer to it.
struct node;
}

// The GObject types ATK wants: one base that holds the tree's node and
// answers for children and states, and a kind per set of interfaces, so a
// label offers no action and a button no text.
extern "C" {
// The AtkObject has to be the first member: GObject and the casts here take a pointer to one as a
// pointer to the other.
struct PelmoraNode {
    AtkObject parent;
    pelmora::desktop::node* node;  // null once the tree let it go: defunct
};
struct PelmoraNodeClass {
    AtkObjectClass parent;
};
// Adds no field, and neither do the kinds after it: a kind differs by the interfaces registered
// with it. As the PelmoraNode comes first, node_of can read the node pointer of each kind in the
// same way.
struct PelmoraWindowNode {
    PelmoraNode parent;
};
struct PelmoraWindowNodeClass {
    PelmoraNodeClass parent;
};
struct PelmoraButtonNode {
    PelmoraNode parent;
};
struct PelmoraButtonNodeClass {
    PelmoraNodeClass parent;
};
struct PelmoraTextNode {
    PelmoraNode parent;
};
struct PelmoraTextNodeClass {
    PelmoraNodeClass parent;
};
struct PelmoraEntryNode {
    PelmoraNode parent;
};
struct PelmoraEntryNodeClass {
    PelmoraNodeClass parent;
};
struct PelmoraTableNode {
    PelmoraNode parent;
};
struct PelmoraTableNodeClass {
    PelmoraNodeClass parent;
};
struct PelmoraCellNode {
    PelmoraNode parent;
};
struct PelmoraCellNodeClass {
    PelmoraNodeClass parent;
};
}

namespace pelmora::desktop {

// The tree's side of an object. A node owns its children and one reference to its object, while
// the object points back without owning. A screen reader's bridge may hold further references, so
// an object can outlive its node.
struct node {
    AtkObject* object = nullptr;  // one reference, the tree's
    // Kept beside data.what because the application, the frame and the notification have ATK roles
    // that access_node has no name for.
    AtkRole role = ATK_ROLE_UNKNOWN;
    // The data last told to listeners. Its focused flag is the exception: follow() sets it apart
    // from the rest.
    access_node data;
    std::string text;  // what the Text interface reads
    // Not owned; null for the application, the root.
    node* parent = nullptr;
    // The place among the parent's children. It is stored, not looked up, so whoever inserts or
    // removes siblings has to number them again.
    std::size_t index = 0;
    std::vector<std::unique_ptr<node>> children;
    // Where the callbacks queue their requests; the state owns the tree, so it outlives the node.
    accessibility::state* owner = nullptr;
    bool live = false;    // the announcements' notification
    bool active = false;  // the frame, while the window has the keyboard
    bool showing = true;

    ~node() {
        // Children go while their parent's object is still attached.
        children.clear();
        if (object) {
            // References held elsewhere may keep the object alive after the unref. With the
            // pointer cleared, its callbacks take their null branch and report it as defunct
            // instead of reading a freed node.
            reinterpret_cast<PelmoraNode*>(object)->node = nullptr;
            g_object_unref(object);
        }
    }
};

// What the callbacks and accessibility's methods share. The application node owns the whole tree;
// the other node pointers here lead into it and own nothing.
struct accessibility::state {
    accessibility::act_function act;
    std::unique_ptr<node> application;
    node* frame = nullptr;
    node* notification = nullptr;
    // Children 0 to content - 1 of the frame come from the view, and the notification sits at
    // index content.
    std::size_t content = 0;  // the frame's children before the notification
    // The last view followed, against which the next one is compared.
    access_view shown;
    // Points into the content, so it has to be cleared before the content is erased.
    node* focused = nullptr;
    // Filled by the callbacks while the main context runs, emptied by take_requests().
    std::vector<access_request> requests;
};

}  // namespace pelmora::desktop

namespace {

using pelmora::desktop::access_node;
using pelmora::desktop::access_request;
using pelmora::desktop::access_target;
using pelmora::desktop::node;

// Declared ahead for the callbacks that G_DEFINE_TYPE's class_init needs before node_of is
// defined.
node* node_of(AtkObject* object);

// --- the base: children, index, states, attributes

G_DEFINE_TYPE(PelmoraNode, pelmora_node, ATK_TYPE_OBJECT)

gint node_n_children(AtkObject* object) {
    const node* n = node_of(object);
    return n ? static_cast<gint>(n->children.size()) : 0;
}

// Hands out a new reference, which the caller releases; an index out of range or a defunct object
// gives null.
AtkObject* node_ref_child(AtkObject* object, gint i) {
    const node* n = node_of(object);
    if (!n || i < 0 || static_cast<std::size_t>(i) >= n->children.size()) return nullptr;
    return ATK_OBJECT(g_object_ref(n->children[static_cast<std::size_t>(i)]->object));
}

// -1 is ATK's answer for an object without a parent, which covers the root and a defunct object.
gint node_index_in_parent(AtkObject* object) {
    const node* n = node_of(object);
    return n && n->parent ? static_cast<gint>(n->index) : -1;
}

// Worked out afresh from the node at each call, on top of the set ATK's base class makes; the
// caller releases the set. Because listeners may ask back during a signal, the node's fields are
// changed before the matching state change is sent.
AtkStateSet* node_ref_state_set(AtkObject* object) {
    AtkStateSet* set = ATK_OBJECT_CLASS(pelmora_node_parent_class)->ref_state_set(object);
    const node* n = node_of(object);
    if (!n) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const access_node& d = n->data;
    if (d.sensitive) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    // Visible does not depend on showing: a hidden notification still has this state, without the
    // SHOWING one.
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (n->showing) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (d.focusable) atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    if (d.focused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    // Three cases: no value means the object is no choice at all, false a choice that can be
    // selected, true the selected one.
    if (d.selected) {
        atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
        if (*d.selected) atk_state_set_add_state(set, ATK_STATE_SELECTED);
    }
    if (n->role == ATK_ROLE_FRAME) {
        atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
        if (n->active) atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    }
    // An alert with children is an overlay with controls and counts as modal; one without children
    // is a plain message and does not.
    if (n->role == ATK_ROLE_DIALOG || (n->role == ATK_ROLE_ALERT && !n->children.empty()))
        atk_state_set_add_state(set, ATK_STATE_MODAL);
    if (n->role == ATK_ROLE_ENTRY) {
        atk_state_set_add_state(set, ATK_STATE_EDITABLE);
        atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
    }
    if (n->role == ATK_ROLE_LABEL || n->role == ATK_ROLE_HEADING || n->role == ATK_ROLE_NOTIFICATION ||
        n->role == ATK_ROLE_TABLE || n->role == ATK_ROLE_TABLE_CELL || n->role == ATK_ROLE_COLUMN_HEADER ||
        n->role == ATK_ROLE_CAPTION)
        atk_state_set_add_state(set, ATK_STATE_READ_ONLY);
    return set;
}

// The list owns what it holds, so the attribute and both strings are allocated with GLib for ATK's
// free function to release. Returns the head, which changes from null with the first attribute.
AtkAttributeSet* add_attribute(AtkAttributeSet* set, const char* name, const char* value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value);
    return g_slist_append(set, attribute);
}

AtkAttributeSet* node_attributes(AtkObject* object) {
    AtkAttributeSet* set = nullptr;
    const node* n = node_of(object);
    if (!n) return set;
    if (n->role == ATK_ROLE_HEADING) set = add_attribute(set, "level", "1");
    if (n->live) {
        // A live region as the web knows it, which screen readers speak as
        // its text changes without moving the focus there.
        set = add_attribute(set, "live", "polite");
        set = add_attribute(set, "container-live", "polite");
        set = add_attribute(set, "atomic", "true");
        set = add_attribute(set, "container-atomic", "true");
    }
    // The counterpart of the modal test in node_ref_state_set: a childless alert is read as live
    // text, at once rather than when the reader is idle.
    if (n->role == ATK_ROLE_ALERT && n->children.empty()) {
        set = add_attribute(set, "live", "assertive");
        set = add_attribute(set, "container-live", "assertive");
    }
    return set;
}

// Every node speaks the app's language, as gettext names it ("de", "pt_BR").
const gchar* node_locale(AtkObject*) { return pelmora::current_language().data(); }

// The kinds derived from this type start with a copy of these entries, which is why their own
// class_init functions can stay empty.
void pelmora_node_class_init(PelmoraNodeClass* klass) {
    AtkObjectClass* object = ATK_OBJECT_CLASS(klass);
    object->get_object_locale = node_locale;
    object->get_n_children = node_n_children;
    object->ref_child = node_ref_child;
    object->get_index_in_parent = node_index_in_parent;
    object->ref_state_set = node_ref_state_set;
    object->get_attributes = node_attributes;
}

// An object counts as defunct until make_node ties it to its node.
void pelmora_node_init(PelmoraNode* self) { self->node = nullptr; }

// Null for a null object, for one of another type and for one whose node is gone, so a callback
// needs a single check before it reads the node.
node* node_of(AtkObject* object) {
    return object && G_TYPE_CHECK_INSTANCE_TYPE(object, pelmora_node_get_type())
               ? reinterpret_cast<PelmoraNode*>(object)->node
               : nullptr;
}

// --- actions: a push button's "click", the entry's "activate"

const char* action_name_of(const node* n) { return n && n->role == ATK_ROLE_ENTRY ? "activate" : "click"; }

// TRUE means that the request was queued, not that it was carried out. The request holds a copy of
// the target instead of the node, so the tree may be rebuilt before take_requests() gets to it.
gboolean node_do_action(AtkAction* action, gint i) {
    node* n = node_of(ATK_OBJECT(action));
    if (!n || i != 0 || n->data.target.what == access_target::kind::none) return FALSE;
    // Carried out by the window's loop once the bus's call is answered, as
    // an input between frames.
    n->owner->requests.push_back({n->data.target, access_request::kind::activate, {}});
    return TRUE;
}

gint node_n_actions(AtkAction*) { return 1; }

const gchar* node_action_name(AtkAction* action, gint i) {
    return i == 0 ? action_name_of(node_of(ATK_OBJECT(action))) : nullptr;
}

const gchar* node_action_description(AtkAction* action, gint i) {
    if (i != 0) return nullptr;
    const node* n = node_of(ATK_OBJECT(action));
    // Copied by the bridge before the next call.
    static std::string said;
    said = std::string(pelmora::text_of(n && n->role == ATK_ROLE_ENTRY
                                            ? pelmora::shell_text::answer_action
                                            : pelmora::shell_text::press_action));
    return said.c_str();
}

void action_interface_init(AtkActionIface* iface) {
    iface->do_action = node_do_action;
    iface->get_n_actions = node_n_actions;
    iface->get_name = node_action_name;
    iface->get_localized_name = node_action_name;
    iface->get_description = node_action_description;
}

// --- text: the labels', the notification's and the entry's

const std::string& text_of_node(AtkText* text) {
    // Gives a defunct object an empty text that the returned reference can stay bound to.
    static const std::string none;
    const node* n = node_of(ATK_OBJECT(text));
    return n ? n->text : none;
}

// ATK counts offsets in characters, not bytes: "für" is 4 bytes in UTF-8 but 3 characters.
gint char_count(const std::string& s) { return static_cast<gint>(g_utf8_strlen(s.c_str(), -1)); }

gchar* node_get_text(AtkText* text, gint start, gint end) {
    const std::string& s = text_of_node(text);
    const gint count = char_count(s);
    // The end is settled first, since the start is then held to it; a negative end means up to the
    // end of the text. With "Hello", 3 to -1 gives "lo", and 7 to 9 becomes 5 to 5, an empty
    // string. The caller frees the result.
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    if (start > end) start = end;
    return g_utf8_substring(s.c_str(), start, end);
}

gint node_character_count(AtkText* text) { return char_count(text_of_node(text)); }

gint node_caret_offset(AtkText* text) {
    const node* n = node_of(ATK_OBJECT(text));
    // The entry's caret is reported behind its last character; other texts have none to move and
    // report 0.
    return n && n->role == ATK_ROLE_ENTRY ? char_count(n->text) : 0;
}

gunichar node_character_at(AtkText* text, gint offset) {
    const std::string& s = text_of_node(text);
    // The bounds are checked first because g_utf8_offset_to_pointer does not check them itself.
    if (offset < 0 || offset >= char_count(s)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), offset));
}

// By character, one; by any larger unit the whole text, which is one line.
gchar* node_string_at(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                      gint* end) {
    // With "12", offset 1 by character gives 1 to 2, "2"; by word or line it gives 0 to 2, "12".
    // An offset outside the text also gets the whole text.
    const gint count = node_character_count(text);
    if (granularity == ATK_TEXT_GRANULARITY_CHAR && offset >= 0 && offset < count) {
        *start = offset;
        *end = offset + 1;
    } else {
        *start = 0;
        *end = count;
    }
    return node_get_text(text, *start, *end);
}

void text_interface_init(AtkTextIface* iface) {
    iface->get_text = node_get_text;
    iface->get_character_count = node_character_count;
    iface->get_caret_offset = node_caret_offset;
    iface->get_character_at_offset = node_character_at;
    iface->get_string_at_offset = node_string_at;
}

// --- the entry: text set or typed into it goes to the question's field

void request_text(AtkEditableText* editable, std::string text) {
    node* n = node_of(ATK_OBJECT(editable));
    if (!n) return;
    // Carries the whole new text, not the edit. The node keeps its old text here; it changes once
    // a later view given to follow() holds the new one.
    n->owner->requests.push_back({n->data.target, access_request::kind::set_text, std::move(text)});
}

// A null text asks for the field to be emptied.
void node_set_text_contents(AtkEditableText* editable, const gchar* text) {
    request_text(editable, text ? text : "");
}

// The length counts bytes, negative for a text that ends at its null, while position counts
// characters and is moved behind the insertion. With "12" in the field, "5" inserted at 1 asks for
// "152" and leaves position at 2.
void node_insert_text(AtkEditableText* editable, const gchar* text, gint length, gint* position) {
    const node* n = node_of(ATK_OBJECT(editable));
    if (!n || !text || !position) return;
    const std::string inserted = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    const gint count = char_count(n->text);
    // A position outside the text is pulled to its nearer end.
    const gint at = std::clamp(*position, 0, count);
    // std::string::insert counts bytes, so the character offset is turned into a byte offset.
    const std::size_t byte = static_cast<std::size_t>(g_utf8_offset_to_pointer(n->text.c_str(), at) - n->text.c_str());
    std::string now = n->text;
    now.insert(byte, inserted);
    *position = at + char_count(inserted);
    request_text(editable, std::move(now));
}

void node_delete_text(AtkEditableText* editable, gint start, gint end) {
    const node* n = node_of(ATK_OBJECT(editable));
    if (!n) return;
    const gint count = char_count(n->text);
    // The end has to be within 0 to count before the next line, as std::clamp needs a lower bound
    // no greater than the upper one. With "1234", 1 to 3 leaves "14", and 1 to -1 leaves "1".
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0, end);
    // g_utf8_substring allocates both parts; they are freed once joined.
    gchar* before = g_utf8_substring(n->text.c_str(), 0, start);
    gchar* after = g_utf8_substring(n->text.c_str(), end, count);
    std::string now = std::string(before) + after;
    g_free(before);
    g_free(after);
    request_text(editable, std::move(now));
}

void editable_interface_init(AtkEditableTextIface* iface) {
    iface->set_text_contents = node_set_text_contents;
    iface->insert_text = node_insert_text;
    iface->delete_text = node_delete_text;
}

// --- tables: the record pages' rows and the history's chart, cell by cell

// The table's children: its caption where it has one, a header per column
// where it has them, then the cells row by row.
std::size_t first_cell(const node& table) {
    // With a caption and headers over 3 columns the first cell is child 1 + 3 = 4; with neither it
    // is child 0.
    return (table.data.captioned ? 1 : 0) + (table.data.headed ? table.data.columns : 0);
}

const node* table_of(AtkTable* table) { return node_of(ATK_OBJECT(table)); }

// True also promises that t is not null, so callers may read the table after it.
bool in_table(const node* t, gint row, gint column) {
    return t && row >= 0 && column >= 0 && static_cast<std::size_t>(row) < t->data.rows &&
           static_cast<std::size_t>(column) < t->data.columns;
}

gint table_index_at(AtkTable* table, gint row, gint column) {
    const node* t = table_of(table);
    if (!in_table(t, row, column)) return -1;
    // With the first cell at 4 and 3 columns, row 1, column 2 is child 4 + 1 * 3 + 2 = 9.
    // cell_place is the inverse and has to change together with this.
    return static_cast<gint>(first_cell(*t) + static_cast<std::size_t>(row) * t->data.columns +
                             static_cast<std::size_t>(column));
}

// Hands out a new reference, taken by node_ref_child, or null for a place outside the table.
AtkObject* table_ref_at(AtkTable* table, gint row, gint column) {
    const gint i = table_index_at(table, row, column);
    return i < 0 ? nullptr : node_ref_child(ATK_OBJECT(table), i);
}

// A cell's place from its index among the table's children; false for the
// caption and the headers.
bool cell_place(const node& t, gint index, gint* row, gint* column) {
    const std::size_t first = first_cell(t);
    // The test for zero columns guards the division below, and the test against first keeps the
    // subtraction from wrapping around.
    if (index < 0 || t.data.columns == 0 || static_cast<std::size_t>(index) < first ||
        static_cast<std::size_t>(index) >= t.children.size())
        return false;
    // Child 9 with the first cell at 4 is the cell numbered 5; with 3 columns that is row 5 / 3 =
    // 1, column 5 % 3 = 2.
    const std::size_t at = static_cast<std::size_t>(index) - first;
    *row = static_cast<gint>(at / t.data.columns);
    *column = static_cast<gint>(at % t.data.columns);
    return true;
}

gint table_row_at_index(AtkTable* table, gint index) {
    const node* t = table_of(table);
    gint row = -1, column = -1;
    return t && cell_place(*t, index, &row, &column) ? row : -1;
}

gint table_column_at_index(AtkTable* table, gint index) {
    const node* t = table_of(table);
    gint row = -1, column = -1;
    return t && cell_place(*t, index, &row, &column) ? column : -1;
}

gint table_n_columns(AtkTable* table) {
    const node* t = table_of(table);
    return t ? static_cast<gint>(t->data.columns) : 0;
}

gint table_n_rows(AtkTable* table) {
    const node* t = table_of(table);
    return t ? static_cast<gint>(t->data.rows) : 0;
}

// No cell spans several rows or columns, so this serves for both extents.
gint table_extent(AtkTable*, gint, gint) { return 1; }

// Lent without a new reference, unlike table_ref_at, so the caller must not release it. The
// caption is the first child whenever the table is captioned.
AtkObject* table_caption(AtkTable* table) {
    const node* t = table_of(table);
    return t && t->data.captioned ? t->children.front()->object : nullptr;
}

const node* column_header(const node* t, gint column) {
    if (!t || !t->data.headed || column < 0 || static_cast<std::size_t>(column) >= t->data.columns) return nullptr;
    // The headers follow the caption: column 2 is child 3 in a captioned table and child 2 in one
    // without a caption.
    return t->children[(t->data.captioned ? 1 : 0) + static_cast<std::size_t>(column)].get();
}

AtkObject* table_column_header(AtkTable* table, gint column) {
    const node* header = column_header(table_of(table), column);
    return header ? header->object : nullptr;
}

// The string belongs to the header's node and lasts until its text changes or the node goes.
const gchar* table_column_description(AtkTable* table, gint column) {
    const node* header = column_header(table_of(table), column);
    return header ? header->text.c_str() : nullptr;
}

void table_interface_init(AtkTableIface* iface) {
    iface->ref_at = table_ref_at;
    iface->get_index_at = table_index_at;
    iface->get_column_at_index = table_column_at_index;
    iface->get_row_at_index = table_row_at_index;
    iface->get_n_columns = table_n_columns;
    iface->get_n_rows = table_n_rows;
    iface->get_column_extent_at = table_extent;
    iface->get_row_extent_at = table_extent;
    iface->get_caption = table_caption;
    iface->get_column_description = table_column_description;
    iface->get_column_header = table_column_header;
}

const node* cell_table(AtkTableCell* cell) {
    const node* n = node_of(ATK_OBJECT(cell));
    return n ? n->parent : nullptr;
}

gint cell_span(AtkTableCell*) { return 1; }

// Found from the cell's index among the table's children, by the same arithmetic the table itself
// uses. Either out pointer may be null; on FALSE neither is written.
gboolean cell_position(AtkTableCell* cell, gint* row, gint* column) {
    const node* n = node_of(ATK_OBJECT(cell));
    const node* t = cell_table(cell);
    gint r = -1, c = -1;
    if (!n || !t || !cell_place(*t, static_cast<gint>(n->index), &r, &c)) return FALSE;
    if (row) *row = r;
    if (column) *column = c;
    return TRUE;
}

gboolean cell_row_column_span(AtkTableCell* cell, gint* row, gint* column, gint* row_span, gint* column_span) {
    if (!cell_position(cell, row, column)) return FALSE;
    if (row_span) *row_span = 1;
    if (column_span) *column_span = 1;
    return TRUE;
}

// Gives an empty array, not null, where the cell has no header. The array drops its references
// when it is freed, so the header gets one of its own on being added.
GPtrArray* cell_column_header_cells(AtkTableCell* cell) {
    GPtrArray* headers = g_ptr_array_new_with_free_func(g_object_unref);
    gint row = -1, column = -1;
    if (cell_position(cell, &row, &column))
        if (const node* header = column_header(cell_table(cell), column))
            g_ptr_array_add(headers, g_object_ref(header->object));
    return headers;
}

// The tables have headers for columns alone, so the answer is an empty array that the caller
// frees.
GPtrArray* cell_row_header_cells(AtkTableCell*) { return g_ptr_array_new_with_free_func(g_object_unref); }

// Hands out a new reference, which the caller releases.
AtkObject* cell_ref_table(AtkTableCell* cell) {
    const node* t = cell_table(cell);
    return t ? ATK_OBJECT(g_object_ref(t->object)) : nullptr;
}

void table_cell_interface_init(AtkTableCellIface* iface) {
    iface->get_column_span = cell_span;
    iface->get_row_span = cell_span;
    iface->get_position = cell_position;
    iface->get_row_column_span = cell_row_column_span;
    iface->get_column_header_cells = cell_column_header_cells;
    iface->get_row_header_cells = cell_row_header_cells;
    iface->get_table = cell_ref_table;
}

// AtkWindow has signals but no methods to fill in. Implementing it is what lets window_active()
// emit "activate" and "deactivate" on the frame.
void window_interface_init(AtkWindowIface*) {}

// The interfaces named in these definitions decide what a screen reader finds on an object. An
// interface added to a kind needs its init function here, and its callbacks have to cope with a
// node that is gone.
G_DEFINE_TYPE_WITH_CODE(PelmoraWindowNode, pelmora_window_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, window_interface_init))
G_DEFINE_TYPE_WITH_CODE(PelmoraButtonNode, pelmora_button_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_interface_init))
G_DEFINE_TYPE_WITH_CODE(PelmoraTextNode, pelmora_text_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_interface_init))
G_DEFINE_TYPE_WITH_CODE(PelmoraEntryNode, pelmora_entry_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_interface_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, editable_interface_init)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, action_interface_init))
G_DEFINE_TYPE_WITH_CODE(PelmoraTableNode, pelmora_table_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE, table_interface_init))
G_DEFINE_TYPE_WITH_CODE(PelmoraCellNode, pelmora_cell_node, pelmora_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, text_interface_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TABLE_CELL, table_cell_interface_init))

void pelmora_window_node_class_init(PelmoraWindowNodeClass*) {}
// Empty but required, like its neighbours: the macros above declare these functions and refer to
// them.
void pelmora_window_node_init(PelmoraWindowNode*) {}
void pelmora_button_node_class_init(PelmoraButtonNodeClass*) {}
void pelmora_button_node_init(PelmoraButtonNode*) {}
void pelmora_text_node_class_init(PelmoraTextNodeClass*) {}
void pelmora_text_node_init(PelmoraTextNode*) {}
void pelmora_entry_node_class_init(PelmoraEntryNodeClass*) {}
void pelmora_entry_node_init(PelmoraEntryNode*) {}
void pelmora_table_node_class_init(PelmoraTableNodeClass*) {}
void pelmora_table_node_init(PelmoraTableNode*) {}
void pelmora_cell_node_class_init(PelmoraCellNodeClass*) {}
void pelmora_cell_node_init(PelmoraCellNode*) {}

// --- ATK's hooks for a toolkit: the root, the toolkit's name, event listeners

AtkObject* the_root = nullptr;

// Both numbers g_signal_remove_emission_hook asks for, kept under the id given to the bridge.
struct listener {
    guint signal;
    gulong hook;
};
std::map<guint, listener>& listeners() {
    static std::map<guint, listener> all;
    return all;
}
// Starts at 1 because 0 is the answer for a listener that could not be added.
guint next_listener = 1;

AtkObject* util_root() { return the_root; }
const gchar* util_toolkit_name() { return "Pelmora"; }
const gchar* util_toolkit_version() { return "0.1.0"; }

// The bridge listens for ATK's signals by names such as
// "Gtk:AtkObject:state-change" (toolkit, type, signal) or "window:create"
// (AtkWindow's); each becomes an emission hook on that signal.
guint util_add_listener(GSignalEmissionHook hook, const gchar* event_type) {
    // "Gtk:AtkObject:state-change" splits into three parts, of which the type and the signal are
    // used; "window:create" splits into two.
    gchar** parts = g_strsplit(event_type, ":", 3);
    const guint n = g_strv_length(parts);
    GType type = 0;
    const char* signal = nullptr;
    if (n == 3) {
        // Gives 0 for a type not registered yet, and the listener is then refused. That is why
        // take_over_atk_util registers the interfaces beforehand.
        type = g_type_from_name(parts[1]);
        signal = parts[2];
    } else if (n == 2 && std::strcmp(parts[0], "window") == 0) {
        type = ATK_TYPE_WINDOW;
        signal = parts[1];
    }
    guint id = 0;
    if (type != 0) {
        // A type's signals exist once its class or interface has been initialised, so this has to
        // come before the lookup. The reference is kept, and the type stays loaded with its hook.
        if (G_TYPE_IS_INTERFACE(type)) g_type_default_interface_ref(type);
        else g_type_class_ref(type);
        if (const guint signal_id = g_signal_lookup(signal, type); signal_id != 0) {
            // The hook gets its own copy of the event's name as data, which g_free releases when
            // the hook is removed.
            const gulong hook_id = g_signal_add_emission_hook(signal_id, 0, hook, g_strdup(event_type), g_free);
            id = next_listener++;
            listeners()[id] = {signal_id, hook_id};
        }
    }
    g_strfreev(parts);
    return id;
}

// An unknown id, 0 among them, is ignored.
void util_remove_listener(guint id) {
    const auto it = listeners().find(id);
    if (it == listeners().end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    listeners().erase(it);
}

void take_over_atk_util() {
    // Every interface the bridge may listen on is registered before it asks.
    atk_text_get_type();
    atk_component_get_type();
    atk_selection_get_type();
    atk_table_get_type();
    atk_table_cell_get_type();
    atk_document_get_type();
    atk_hypertext_get_type();
    atk_value_get_type();
    atk_window_get_type();
    atk_action_get_type();
    // The hooks are entries in ATK's own class, shared by the whole process. The class reference
    // is kept so that they stay in place, and they have to be set before the bridge starts, as it
    // asks through them.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = util_root;
    util->get_toolkit_name = util_toolkit_name;
    util->get_toolkit_version = util_toolkit_version;
    util->add_global_event_listener = util_add_listener;
    util->remove_global_event_listener = util_remove_listener;
}

}  // namespace

namespace pelmora::desktop {
namespace {

// There is no default case, so a compiler that checks switches can point out a role added without
// one; such a role would show as unknown.
AtkRole role_of(const access_node& d) {
    switch (d.what) {
    case access_node::role::heading: return ATK_ROLE_HEADING;
    case access_node::role::label: return ATK_ROLE_LABEL;
    case access_node::role::push_button: return ATK_ROLE_PUSH_BUTTON;
    case access_node::role::entry: return ATK_ROLE_ENTRY;
    case access_node::role::dialog: return ATK_ROLE_DIALOG;
    case access_node::role::alert: return ATK_ROLE_ALERT;
    case access_node::role::table: return ATK_ROLE_TABLE;
    case access_node::role::caption: return ATK_ROLE_CAPTION;
    case access_node::role::column_header: return ATK_ROLE_COLUMN_HEADER;
    case access_node::role::table_cell: return ATK_ROLE_TABLE_CELL;
    }
    return ATK_ROLE_UNKNOWN;
}

// Picks the kind whose interfaces fit the role. An alert on its own is read through the Text
// interface, while one with children is a bare container whose children carry the texts. The
// application and dialogs fall to the default.
GType type_of(AtkRole role, bool has_children) {
    switch (role) {
    case ATK_ROLE_FRAME: return pelmora_window_node_get_type();
    case ATK_ROLE_PUSH_BUTTON: return pelmora_button_node_get_type();
    case ATK_ROLE_ENTRY: return pelmora_entry_node_get_type();
    case ATK_ROLE_TABLE: return pelmora_table_node_get_type();
    case ATK_ROLE_TABLE_CELL: return pelmora_cell_node_get_type();
    case ATK_ROLE_HEADING:
    case ATK_ROLE_LABEL:
    case ATK_ROLE_CAPTION:
    case ATK_ROLE_COLUMN_HEADER:
    case ATK_ROLE_NOTIFICATION: return pelmora_text_node_get_type();
    case ATK_ROLE_ALERT: return has_children ? pelmora_node_get_type() : pelmora_text_node_get_type();
    default: return pelmora_node_get_type();
    }
}

// An entry's name says what is asked and its text is what was typed; elsewhere the name is the
// text.
std::string text_for(const access_node& d) {
    return d.what == access_node::role::entry ? d.text : d.name;
}

// Makes a node with its object, then its children by recursion. The role is passed apart from the
// data because the application, the frame and the notification have none in access_node. No
// signals about children are sent here: follow() does that once the nodes are in the frame.
std::unique_ptr<node> make_node(accessibility::state* owner, node* parent, AtkRole role, const access_node& d) {
    auto n = std::make_unique<node>();
    n->owner = owner;
    n->parent = parent;
    n->role = role;
    n->data = d;
    // Told by follow() once the whole tree is up, as focus events.
    n->data.focused = false;
    n->text = text_for(d);
    // The reference g_object_new returns becomes the tree's, given back in ~node. The kind is
    // fixed from here on, so a change of role or of having children needs a new node, which
    // same_shape sees to.
    n->object = ATK_OBJECT(g_object_new(type_of(role, !d.children.empty()), nullptr));
    // The node lives on the heap, so this pointer stays good when the unique_ptr is moved into a
    // vector.
    reinterpret_cast<PelmoraNode*>(n->object)->node = n.get();
    atk_object_set_role(n->object, role);
    atk_object_set_name(n->object, d.name.c_str());
    if (parent) atk_object_set_parent(n->object, parent->object);
    for (const access_node& child : d.children) {
        n->children.push_back(make_node(owner, n.get(), role_of(child), child));
        // Right for a child appended last; follow() numbers the frame's own children itself.
        n->children.back()->index = n->children.size() - 1;
    }
    return n;
}

// Whether the objects for a can be kept to show b. Roles, numbers of children, buttons' names and
// tables' shapes have to match; other differences, such as a label going from "1 of 5" to "2 of
// 5", are left to update().
bool same_shape(const access_node& a, const access_node& b) {
    if (a.what != b.what || a.children.size() != b.children.size()) return false;
    // A button that says something else is another button.
    if (a.what == access_node::role::push_button && a.name != b.name) return false;
    // A table of another shape has other cells in other places.
    if (a.columns != b.columns || a.rows != b.rows || a.captioned != b.captioned || a.headed != b.headed)
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!same_shape(a.children[i], b.children[i])) return false;
    return true;
}

bool same_shape(const std::vector<access_node>& a, const std::vector<access_node>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_shape(a[i], b[i])) return false;
    return true;
}

// Tells a change as the whole old text removed and the whole new one inserted: "12" to "123" sends
// text-remove with 0, 2, "12" and then text-insert with 0, 3, "123". An empty side sends no
// signal.
void tell_text(node& n, const std::string& now) {
    if (n.text == now) return;
    const bool has_text = G_TYPE_CHECK_INSTANCE_TYPE(n.object, ATK_TYPE_TEXT);
    const std::string before = std::move(n.text);
    // Stored before the signals, so a listener that asks back reads the new text. A kind without
    // the Text interface still records it but has no such signals to send.
    n.text = now;
    if (!has_text) return;
    if (!before.empty())
        g_signal_emit_by_name(n.object, "text-remove", 0, char_count(before), before.c_str());
    if (!now.empty()) g_signal_emit_by_name(n.object, "text-insert", 0, char_count(now), now.c_str());
}

// What differs between the node's last data and the new, told as ATK's
// signals; the focus is told apart, once the whole tree is up to date.
void update(node& n, const access_node& d) {
    // A copy, because the node takes the new data before the signals are sent and the comparisons
    // below still need the old.
    const access_node before = n.data;
    n.data = d;
    // Keeps the focus as last told; taking it from the view here would mark the new focus with no
    // event sent for it.
    n.data.focused = before.focused;
    if (before.name != d.name) atk_object_set_name(n.object, d.name.c_str());
    tell_text(n, text_for(d));
    if (before.sensitive != d.sensitive) {
        atk_object_notify_state_change(n.object, ATK_STATE_ENABLED, d.sensitive);
        atk_object_notify_state_change(n.object, ATK_STATE_SENSITIVE, d.sensitive);
    }
    if (before.focusable != d.focusable) atk_object_notify_state_change(n.object, ATK_STATE_FOCUSABLE, d.focusable);
    // A missing choice and an unselected one count as the same here, so no signal goes out between
    // them.
    if (before.selected.value_or(false) != d.selected.value_or(false))
        atk_object_notify_state_change(n.object, ATK_STATE_SELECTED, d.selected.value_or(false));
    // Indexes both lists together, which holds because same_shape has found their sizes equal.
    for (std::size_t i = 0; i < d.children.size(); ++i) update(*n.children[i], d.children[i]);
}

// A new node is marked as showing from the start, so the signal changes nothing in it; it is sent
// for listeners that speak an alert when it shows. It looks through the children too, and follows
// the add signal so that the object is known by then.
void announce_alerts(node& n) {
    if (n.role == ATK_ROLE_ALERT) atk_object_notify_state_change(n.object, ATK_STATE_SHOWING, TRUE);
    for (auto& child : n.children) announce_alerts(*child);
}

}  // namespace

// Asks the session bus whether accessibility is switched on. No bus, no service or no usable
// answer counts as off. The calls block, the question itself for at most 1000 milliseconds.
bool accessibility_bus_enabled() {
    std::string address;
    if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"); set && *set) {
        address = set;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // The bus at its usual place; never one started for the asking.
        std::error_code ignored;
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        if (!std::filesystem::exists(socket, ignored)) return false;
        address = "unix:path=" + socket.string();
    } else {
        return false;
    }
    GError* error = nullptr;
    // A connection of its own, not the one GLib shares within the process, so that it can be
    // closed below without cutting off other users.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool enabled = false;
    // With NO_AUTO_START the question does not launch the service: if it is not running, the call
    // fails and the answer stays false.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "GetAll",
        g_variant_new("(s)", "org.a11y.Status"), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    if (reply) {
        GVariant* properties = g_variant_get_child_value(reply, 0);
        gboolean on = FALSE;
        // Either property is enough. A lookup fails when the property is missing or is not a
        // boolean, and it then leaves the answer as it was.
        if (g_variant_lookup(properties, "IsEnabled", "b", &on) && on) enabled = true;
        if (g_variant_lookup(properties, "ScreenReaderEnabled", "b", &on) && on) enabled = true;
        g_variant_unref(properties);
        g_variant_unref(reply);
    }
    // Does nothing when no error was set, so it serves both outcomes of the call.
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return enabled;
}

accessibility::accessibility(std::unique_ptr<state> s) : state_(std::move(s)) {}

accessibility::~accessibility() {
    // The bridge is shut down while the tree still exists, since state_ is destroyed after this
    // body. Clearing the root lets start() build a tree again.
    atk_bridge_adaptor_cleanup();
    the_root = nullptr;
}

// Builds the fixed part of the tree, application, frame and notification, and then starts the
// bridge on it. Returns null when a tree exists already or the bridge does not start. The content
// comes with the first follow().
std::unique_ptr<accessibility> accessibility::start(act_function act) {
    if (the_root) return nullptr;  // one tree to a process
    take_over_atk_util();
    auto s = std::make_unique<state>();
    s->act = std::move(act);
    const std::string name(text_of(shell_text::app_name));
    const access_node named = read_only(access_node::role::label, name);
    s->application = make_node(s.get(), nullptr, ATK_ROLE_APPLICATION, named);
    s->application->children.push_back(make_node(s.get(), s->application.get(), ATK_ROLE_FRAME, named));
    s->frame = s->application->children.back().get();
    access_node quiet;
    // The frame's first child for now; follow() inserts the content before it and moves its index
    // along.
    s->frame->children.push_back(make_node(s.get(), s->frame, ATK_ROLE_NOTIFICATION, quiet));
    s->notification = s->frame->children.back().get();
    s->notification->live = true;
    // Hidden until announce() has something to say.
    s->notification->showing = false;
    // Set before the bridge starts, which asks for the root through util_root.
    the_root = s->application->object;
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        std::cerr << "pelmora: the accessibility bridge did not start; no screen reader will see the window\n";
        // The tree goes with s on return, so the root must not be left pointing into it.
        the_root = nullptr;
        return nullptr;
    }
    // Moving the pointer leaves the state where it is, so the nodes' owner pointers stay good.
    return std::unique_ptr<accessibility>(new accessibility(std::move(s)));
}

// Brings the tree up to date in a fixed order: the content, then the record of what is shown, then
// the focus.
void accessibility::follow(const access_view& view) {
    state& s = *state_;
    node& frame = *s.frame;
    // A new screen or overlay replaces the objects even when the shapes match, so that a reader
    // takes it for something new.
    const bool rebuild = view.screen != s.shown.screen || view.overlay != s.shown.overlay ||
                         !same_shape(view.content, s.shown.content);
    if (rebuild) {
        s.focused = nullptr;  // it goes with the content
        // Goes from last to first, so the index in each signal is still the child's place: three
        // children go as 2, 1, 0. The signal comes before the erase because it passes the object,
        // which the erase lets go.
        for (std::size_t i = s.content; i-- > 0;) {
            g_signal_emit_by_name(frame.object, "children-changed::remove", static_cast<guint>(i),
                                  frame.children[i]->object);
            frame.children.erase(frame.children.begin() + static_cast<std::ptrdiff_t>(i));
        }
        std::vector<std::unique_ptr<node>> made;
        for (const access_node& d : view.content) made.push_back(make_node(&s, &frame, role_of(d), d));
        // Put in front, which keeps the notification last.
        frame.children.insert(frame.children.begin(), std::make_move_iterator(made.begin()),
                              std::make_move_iterator(made.end()));
        s.content = view.content.size();
        // Includes the notification, whose index moves with the size of the content: after 4
        // objects it is 4.
        for (std::size_t i = 0; i < frame.children.size(); ++i) frame.children[i]->index = i;
        // Sent once the children are in place and numbered, so a listener asking for a child or
        // its index gets the final answer.
        for (std::size_t i = 0; i < s.content; ++i) {
            g_signal_emit_by_name(frame.object, "children-changed::add", static_cast<guint>(i),
                                  frame.children[i]->object);
            announce_alerts(*frame.children[i]);
        }
    } else {
        for (std::size_t i = 0; i < s.content; ++i) update(*frame.children[i], view.content[i]);
    }
    // Comes after both branches because the choice between them compares with the old view.
    s.shown = view;

    // The focus last: its events name objects that are all in the tree.
    node* now = nullptr;
    const std::vector<std::size_t> path = focused_path(view);
    if (!path.empty()) {
        // The content starts at child 0 of the frame, so the view's indices serve as they are. A
        // second step leads to a control inside an overlay.
        now = frame.children[path[0]].get();
        if (path.size() > 1) now = now->children[path[1]].get();
    }
    // Compares nodes, not paths: after a rebuild s.focused is null, so a focus at the same place
    // is told again for its new object.
    if (now == s.focused) return;
    if (s.focused) {
        // The old focus is given up before the new one is told, so no two objects report it at
        // once.
        s.focused->data.focused = false;
        atk_object_notify_state_change(s.focused->object, ATK_STATE_FOCUSED, FALSE);
    }
    s.focused = now;
    if (now) {
        now->data.focused = true;
        atk_object_notify_state_change(now->object, ATK_STATE_FOCUSED, TRUE);
    }
}

// Speaks through the notification without moving the focus: hide it, change its name and text,
// show it again. The hiding comes first so that showing is a change even when one message follows
// another.
void accessibility::announce(std::string_view text) {
    node& n = *state_->notification;
    const std::string told(text);
    // Shown afresh, so a screen reader that speaks notifications as they
    // show speaks this one, and one that follows live text hears it change.
    if (n.showing) {
        n.showing = false;
        atk_object_notify_state_change(n.object, ATK_STATE_SHOWING, FALSE);
    }
    n.data.name = told;
    atk_object_set_name(n.object, told.c_str());
    // Nothing told (a new screen with nothing to say) empties it, and it
    // stays hidden: what the last screen said is not read again here.
    if (told.empty()) {
        // Sends the removal of the old text, if there was one.
        tell_text(n, told);
        return;
    }
    // Emptied first so that the same message twice still counts as a change: tell_text would
    // return early on an equal text. It now sends the insertion alone, with no removal.
    n.text.clear();
    tell_text(n, told);
    n.showing = true;
    atk_object_notify_state_change(n.object, ATK_STATE_SHOWING, TRUE);
}

// Tells both the state and AtkWindow's own signal, as listeners may follow either one; a repeated
// value tells nothing.
void accessibility::window_active(bool active) {
    node& frame = *state_->frame;
    if (frame.active == active) return;
    frame.active = active;
    atk_object_notify_state_change(frame.object, ATK_STATE_ACTIVE, active);
    g_signal_emit_by_name(frame.object, active ? "activate" : "deactivate");
}

bool accessibility::take_requests() {
    bool any = false;
    // The bus's calls are answered in here, which is when the callbacks queue their requests.
    // FALSE keeps it from waiting, and the limit of 64 rounds gives control back to the window's
    // loop under a steady stream of calls.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) any = true;
    // Taken out before they are carried out, so a request queued meanwhile waits for the next call
    // and does not disturb the loop.
    std::vector<access_request> requests = std::move(state_->requests);
    // A moved-from vector is valid but its content is unspecified; this makes it empty for
    // certain.
    state_->requests.clear();
    for (const access_request& r : requests) state_->act(r);
    // True when the main context had something to do, even if no request came of it.
    return any || !requests.empty();
}

}  // namespace pelmora::desktop
