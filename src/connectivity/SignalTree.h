#pragma once

#include "controller/LoopHost.h"

#include "connectivity/ServerData.h"
#include "connectivity/TreeNode.h"
#include "core/SignalTreeCsv.h"

#include <wx/any.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>
#include <mutex>
#include <vector>

// Told of every change of the tree's structure and labels, after the tree
// mutex was released; the data-view model implements it. GUI thread only.
class SignalTreeObserver
{
public:
    virtual ~SignalTreeObserver() = default;
    virtual void NodeAdded(TreeNode* parent, TreeNode* node) = 0;
    // The node is unlinked but still alive during the call; it is deleted
    // right after.
    virtual void NodeDeleted(TreeNode* parent, TreeNode* node) = 0;
    virtual void NodeChanged(TreeNode* node) = 0;
    // Everything below the server node went (or the whole content changed).
    virtual void Cleared() = 0;
};

// Where the loop binding hands a tag's ranges: the diagram's model-predictive
// loops, looked up by loop number. Implemented by the owner of the tree, which
// reaches the diagram.
class LoopRanges
{
public:
    virtual ~LoopRanges() = default;
    // Whether the diagram has a model-predictive loop of that number.
    virtual bool HasLoop(int loop) = 0;
    virtual void SetSignalRange(int loop, const wxString& role, double minimum, double maximum, double idminimum,
                                double idmaximum) = 0;
};

// A tag of a group as ListGroups gives it.
struct SignalTagRef
{
    TreeNode* node = nullptr;
    TagData* tag = nullptr;
};

// A group with its tags in tree order, as ListGroups gives it.
struct SignalGroupRef
{
    TreeNode* node = nullptr;
    GroupData* group = nullptr;
    std::vector<SignalTagRef> tags;
};

// An application's signal tree without any window: the server record, the
// server node, its group nodes and their tag nodes, and the tree mutex.
//
// The structure is changed only on the GUI thread. Loop threads walk it for
// their output writes (SetTagValue, GetTagValue), so every change of the
// structure, of a group's name or of a tag's configuration holds the tree
// mutex; the walks hold it too. Lock order: the tree mutex, then a tag's own
// mutex. Nobody holds the tree mutex while joining a thread or while calling
// an operation of this class that takes it (all public ones except
// FindLoopGroup).
class SignalTree : public CsvSignalTree
{
public:
    SignalTree();
    ~SignalTree() override;
    SignalTree(const SignalTree&) = delete;
    SignalTree& operator=(const SignalTree&) = delete;

    void SetObserver(SignalTreeObserver* observer) { observer_ = observer; }

    // The server node: always there, labelled "New server" until a server is set.
    TreeNode* GetRoot() const { return root_.get(); }
    std::mutex& GetTreeMutex() const { return mutex_; }

    // The server record shown at the server node, unconfigured (type 0) in a
    // new tree. SetServer copies it and labels the server node with its name.
    const ServerData& GetServer() const { return server_; }
    void SetServer(const ServerData& server);

    // Append (or insert after `sibling`, or prepend) a node under `parent`
    // and return it; null, with the record dropped, when `parent` is not a
    // container. The node owns the record. An insert after a sibling that is
    // not a child of `parent` appends.
    TreeNode* AddContainer(TreeNode* parent, std::unique_ptr<wxStringClientData> payload);
    TreeNode* AddLeaf(TreeNode* parent, std::unique_ptr<wxStringClientData> payload);
    TreeNode* InsertContainer(TreeNode* parent, TreeNode* sibling, std::unique_ptr<wxStringClientData> payload);
    TreeNode* PrependContainer(TreeNode* parent, std::unique_ptr<wxStringClientData> payload);
    // Deletes the node with its subtree and records; nothing for null or the
    // server node. A group's worker must have been stopped before.
    void Delete(TreeNode* node);
    // Deletes every group with its tags; the server node stays.
    void Clear();
    // After the server changed: what every tag showed came from the old
    // server, so each counts as not read (quality bad, no count, no time);
    // the rows are told. No worker may run.
    void ForgetReadings();
    // Renames a node: the server's label, a group's name (and with it the
    // group's loop number), a tag's configuration.
    void SetLabel(TreeNode* node, const wxString& label);
    // Tells the observer that a node's cells changed (after a read or write).
    void NotifyChanged(TreeNode* node);

    // Every group with its tags, in tree order, taken under the tree mutex.
    std::vector<SignalGroupRef> ListGroups() const;
    // The node that owns the record; null when none does.
    TreeNode* FindNode(const wxClientData* payload) const;

    // Loop signal writes. Any thread.
    //
    // Stores `value` in the tag named `role` of the loop's output group and
    // marks it changed when the texts of the old and the new value differ,
    // or when the tag holds no value (none stored on this connection).
    // True when the tag exists, whether or not the value changed.
    bool SetTagValue(const wxAny& value, int loop, const wxString& role);
    // The same, but the value is marked changed whatever the tag held: an
    // operator's request or value goes out even when its text is the one
    // sent before (the plant may have changed it since).
    bool SendTagValue(const wxAny& value, int loop, const wxString& role);
    // Whether the loop's output of that role reaches the plant: its tag
    // exists, its group's worker is connected and the tag's last write on
    // this connection succeeded (the tag's quality is good: a worker resets
    // it when it connects, a failed write makes it bad).
    OutputReach GetOutputReach(int loop, const wxString& role) const;
    // Whether a server has been chosen for the tree; any thread.
    bool HasServer() const;
    // Clears the changed mark of that output tag: a value stored while its
    // group had no connection is not written when it connects again.
    void WithdrawTagValue(int loop, const wxString& role);
    // How many connections the loop's groups have made in all: it grows at
    // every new connection of any of them.
    unsigned GetConnectionCount(int loop) const;
    // The value (and time stamp) of the tag named `role` in the first group
    // named `group`; an empty value when there is none.
    wxAny GetTagValue(const wxString& group, const wxString& role, wxDateTime* timestamp = nullptr) const;
    // The first group, in tree order, of that direction and loop number;
    // null when there is none. The caller holds the tree mutex.
    TreeNode* FindLoopGroup(int loop, bool input) const;
    // Hands every tag's ranges to its group's loop, where the loop exists.
    // GUI thread; the tree mutex is not held while the loops are called.
    void BindLoops(LoopRanges& loops) const;

    // CsvSignalTree
    wxString GetServerLabel() const override;
    std::vector<CsvGroupRef> GetGroups() const override;
    void Replace(SignalTreeCsvContent content) override;

private:
    enum class Place { Last, First, After };
    TreeNode* Attach(TreeNode* parent, bool container, std::unique_ptr<wxStringClientData> payload, Place place,
                     TreeNode* sibling);
    bool StoreLoopOutput(const wxAny& value, int loop, const wxString& role, bool always);

    mutable std::mutex mutex_;
    ServerData server_;
    std::unique_ptr<TreeNode> root_;
    SignalTreeObserver* observer_ = nullptr;
};
