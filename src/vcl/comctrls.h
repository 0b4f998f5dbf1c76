#pragma once
// Page control and tab sheets, tree view, progress bar.
#include <memory>
#include <vector>

#include "vcl/controls.h"

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const;
  // The parent of a sheet is its page control.
  void SetParent(TWinControl* parent) override;
  // Appends the sheet to pc (removes it from its former one).
  void SetPageControl(TPageControl* pc);
  // Position among all sheets of the page control, hidden tabs included.
  int PageIndex() const;
  // Position among the visible tabs, -1 when hidden.
  int TabIndex() const;
  // A hidden tab keeps its page index.
  bool TabVisible() const;
  void SetTabVisible(bool v);
  // Children sit on a content that scrolls when they reach past the sheet.
  QWidget* ClientWidget() const override { return content_; }
  void ChildPlacementChanged() override;

 protected:
  void ApplyCaption() override;
  void ApplyVisible() override;
  void ApplyGeometry() override;
  void Resized() override;

 private:
  friend class TPageControl;
  QWidget* content_ = nullptr;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  int PageCount() const;
  TTabSheet* Pages(int i) const;
  TTabSheet* ActivePage() const;
  // From code: no event.
  void SetActivePage(TTabSheet* p);
  int ActivePageIndex() const;  // -1 when none
  // As the user clicking the tab of page i: OnChanging (may refuse), then the
  // change and OnChange. Returns false when refused or not possible.
  bool SelectPageByUser(int pageIndex);
  // As the user pressing Ctrl+Tab (forward) or Ctrl+Shift+Tab: the next or
  // previous visible tab, round the end.
  void SelectNextPage(bool goForward);

  vcl::Event<TNotifyEvent> OnChange;
  vcl::Event<std::function<void(TObject* Sender, bool& AllowChange)>> OnChanging;

  // vcl internal.
  QWidget* ClientWidget() const override { return nullptr; }
  TRect PageRectInternal() const;

 protected:
  void Resized() override;

 private:
  friend class TTabSheet;
  friend struct vcl::hooks::Access;
  void InsertPage(TTabSheet* p);
  void RemovePage(TTabSheet* p);
  void TabVisibilityChanged(TTabSheet* p, bool visible);
  enum class TabChange { Inserted, Removed, Visibility };
  void ApplyTab(TTabSheet* p, TabChange change);
  void ApplyPages();
  void ApplyActive();
  void LayoutSheets();
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  bool syncing_ = false;
};

class TTreeView;
class TTreeNodes;

// A node: Text, a Data mark, children. Owned by its TTreeNodes.
class TTreeNode {
 public:
  String Text() const;
  void* Data() const;
  TTreeNode* Parent() const { return parent_; }
  int Count() const;
  TTreeNode* Item(int i) const;
  int Index() const;  // among its siblings
  TTreeNode* GetNextSibling() const;
  // The next node in display order (depth first), or null.
  TTreeNode* GetNext() const;
  void Expand(bool recurse);
  void Collapse(bool recurse);

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  friend struct vcl::hooks::Access;
  TTreeNodes* owner_ = nullptr;
  TTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  String text_;
  void* data_ = nullptr;
  bool expanded_ = false;
  int id_ = 0;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view) : view_(view) {}
  ~TTreeNodes();
  // All nodes, in display order.
  int Count() const;
  TTreeNode* Item(int absoluteIndex) const;
  TTreeNode* operator[](int i) const { return Item(i); }
  TTreeNode* GetFirstNode() const;
  // Adds a sibling after the last sibling of `sibling` (top level when null).
  TTreeNode* Add(TTreeNode* sibling, const String& s);
  TTreeNode* AddObject(TTreeNode* sibling, const String& s, void* data);
  // Adds a last child of parent (top level when null).
  TTreeNode* AddChild(TTreeNode* parent, const String& s);
  TTreeNode* AddChildObject(TTreeNode* parent, const String& s, void* data);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

  // vcl internal.
  TTreeNode* FindByIdInternal(int id) const;

 private:
  friend class TTreeNode;
  friend class TTreeView;
  TTreeNode* Insert(TTreeNode* parent, const String& s, void* data);
  void Changed();
  TTreeView* view_;
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  int nextId_ = 1;
  int updateCount_ = 0;
  bool pending_ = false;
};

class TTreeView : public TWinControl {
 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  TTreeNodes* Items() { return nodes_.get(); }
  TTreeNode* Selected() const;
  // From code: no event.
  void SetReadOnly(bool v);

  vcl::Event<std::function<void(TObject* Sender, TTreeNode* Node)>> OnChange;

  // vcl internal.
  void NodesChangedInternal();

 protected:
  void ApplyColor() override;
  bool ReturnIsOwnKey() const override { return true; }

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  friend struct vcl::hooks::Access;
  void RebuildView();
  std::unique_ptr<TTreeNodes> nodes_;
  TTreeNode* selected_ = nullptr;
  bool readOnly_ = false;
  bool rebuildPending_ = false;
  bool rebuilding_ = false;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  int Position() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);  // clamped to [Min, Max]

 private:
  void ApplyRange();
  int min_ = 0, max_ = 100, position_ = 0;
};
