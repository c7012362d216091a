#include "data/mensajeria.h"

#include "data/dataset.h"
#include "data/fb.h"

namespace kv {

QByteArray cuerpo_login_mensajeria(Attachment& att) {
  return texto_valor(valor_unico(att,
                                 "SELECT FIRST 1 AUDI_DATOS FROM AUDITORIA WHERE TIDO_COD = 500 AND AUDI_IDDOC = 1 "
                                 "ORDER BY AUDI_ID DESC"))
      .toUtf8();
}

void registrar_inicio_mensajeria(Attachment& att, const QString& nit_compania) {
  ejecutar(att,
           "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_COD, AUDI_OPER, AUDI_DATOS) "
           "VALUES (500, 2, ?, 'I', 'Inicio de sesión en el servicio de mensajería')",
           {nit_compania});
}

}  // namespace kv
