#pragma once
// The framework's extended combo box: TCustomComboBoxEx over the native "ComboBoxEx32" window,
// TComboBoxEx publishes it. Its items (ItemsEx, a collection stored in form descriptions) carry a
// caption, an image, a selected image, an overlay (drawn over the image), an indent (steps of 10
// pixels in the list) and a data value; the window draws them with Images. Items (the captions as strings)
// goes through ItemsEx. Changes between ItemsEx->BeginUpdate and EndUpdate reach the window once.
#include <memory>

#include "platform/core/collection.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/combobox.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TComboBoxExStyle, csExDropDown, csExSimple, csExDropDownList)
KV_ENUM(TComboBoxExStyleEx, csExCaseSensitive, csExNoEditImage, csExNoEditImageIndent, csExNoSizeLimit,
        csExPathWordBreakProc)
using TComboBoxExStyles = TSet<TComboBoxExStyleEx>;

class TCustomComboBoxEx;

class TComboExItem : public TCollectionItem {
  KV_CLASS(TComboExItem, TCollectionItem)
public:
  explicit TComboExItem(TCollection* ACollection);
  void Assign(const TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedImageIndex() const { return FSelectedImageIndex; }
  void SetSelectedImageIndex(int Value);
  // The overlay drawn over the item's image: a number of the image list's overlays (0 .. 14,
  // TCustomImageList::Overlay); -1 for none.
  int OverlayImageIndex() const { return FOverlayImageIndex; }
  void SetOverlayImageIndex(int Value);
  // In steps of 10 pixels.
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  String DisplayName() const override { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

private:
  String FCaption;
  int FImageIndex = -1, FSelectedImageIndex = -1, FOverlayImageIndex = -1, FIndent = 0;
  void* FData = nullptr;
};

class TComboExItems : public TCollectionOf<TComboExItem> {
  KV_CLASS(TComboExItems, TCollection)
public:
  explicit TComboExItems(TCustomComboBoxEx* Combo);
  TComboExItem* AddItem(const String& Caption, int ImageIndex = -1, int SelectedImageIndex = -1, int OverlayImageIndex = -1,
                        int Indent = 0, void* Data = nullptr);

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TCustomComboBoxEx* FCombo;
};

class TCustomComboBoxEx : public TCustomComboBox {
  KV_CLASS(TCustomComboBoxEx, TCustomComboBox)
public:
  explicit TCustomComboBoxEx(TComponent* AOwner);
  ~TCustomComboBoxEx() override;

  TComboExItems* ItemsEx() const { return FItemsEx.get(); }
  void SetItemsEx(TComboExItems* Value) { FItemsEx->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TComboBoxExStyle Style() const { return FExStyle; }
  void SetStyle(TComboBoxExStyle Value);
  TComboBoxExStyles StyleEx() const { return FStyleEx; }
  void SetStyleEx(TComboBoxExStyles Value);
  // The captions are the items' (ItemsEx).
  bool IsItemsStored() const { return false; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ItemsToWindow() override;
  void ItemsFromWindow() override;

private:
  friend class TComboExItems;
  // The window's items again from the collection (all of them, or one item's looks).
  void UpdateItems();
  void UpdateItem(int Index);
  void InsertWindowItem(int Index);
  void DeleteWindowItem(int Index);
  void UpdateImages();

  std::unique_ptr<TComboExItems> FItemsEx;
  TCustomImageList* FImages = nullptr;
  TComboBoxExStyle FExStyle = csExDropDown;
  TComboBoxExStyles FStyleEx;
  bool FWindowInStep = false;  // an item added or deleted went to the window as it happened
};

class TComboBoxEx : public TCustomComboBoxEx {
  KV_CLASS(TComboBoxEx, TCustomComboBoxEx)
public:
  explicit TComboBoxEx(TComponent* AOwner) : TCustomComboBoxEx(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
