// The EE side of the real driver on the test IOP rig.
#include "platform/kernel/iop_internal.h"
#include "support/iop_rig.h"
#include "support/rtsd_ee.h"

namespace zt {

void rtsd_ee_start() {
  // The EE kernel is reset once a machine: its server thread stays for the
  // test.
  if (!pc_iop_booted()) {
    iop_rig_use_driver();
    iop_rig_reset();
  }
  rtsd_ee_attach();
}

}  // namespace zt
