#include "check/file_check.hpp"

namespace quillet {

Status CheckEveryReceipt(ClaimFile& file, const Masters& masters,
                         const std::function<bool(const Receipt&, const std::vector<Finding>&)>& visit,
                         const std::atomic<bool>* cancel) {
  std::vector<Finding> findings;
  return file.ForEachReceipt([&](const Receipt& receipt) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    findings.clear();
    CheckReceipt(receipt, masters, findings);
    return visit(receipt, findings);
  });
}

}  // namespace quillet
