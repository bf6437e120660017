#include "linux/window_layers.h"

#include "linux/x_connection.h"

namespace mh::linux_backend {

int64_t layerForType(const Atoms& a, unsigned long type) {
  if (type == None) return kLayerNormal;
  if (type == a.typeDesktop) return kLayerDesktop;
  if (type == a.typeDock) return kLayerDock;
  if (type == a.typeToolbar || type == a.typeMenu) return kLayerToolbar;
  if (type == a.typeSplash) return kLayerSplash;
  if (type == a.typeNotification) return kLayerNotification;
  if (type == a.typeDropdownMenu || type == a.typePopupMenu || type == a.typeCombo)
    return kLayerPopupMenu;
  if (type == a.typeTooltip) return kLayerTooltip;
  if (type == a.typeDnd) return kLayerDragAndDrop;
  return kLayerNormal;
}

}  // namespace mh::linux_backend
