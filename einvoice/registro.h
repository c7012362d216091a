// The electronic invoice has no windows of its own: the invoice print window runs its submission.
#pragma once

namespace kv {
void registrar_ventanas_einvoice();
}  // namespace kv
