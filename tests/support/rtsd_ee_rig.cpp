// The EE side of the real driver on the test IOP rig.
#include "support/iop_rig.h"
#include "support/rtsd_ee.h"

namespace zt {

void rtsd_ee_start() {
  // The EE kernel is reset once: its server thread stays for the process.
  static bool booted = false;
  if (!booted) {
    iop_rig_use_driver();
    iop_rig_reset();
    booted = true;
  }
  rtsd_ee_attach();
}

}  // namespace zt
