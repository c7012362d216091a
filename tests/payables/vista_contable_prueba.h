// What the payables document views' tests share: the demo company as ADMIN (or another user) with the window layer,
// accounting and payables windows registered, the posting review answered by a test, messages read back, settings
// and SQL set, vouchers of a document counted and summed in either book, and every window closed after each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <utility>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/registro.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"
#include "ui/ventana.h"

namespace kv::test {

class VistaContablePrueba : public ::testing::Test {
 protected:
  explicit VistaContablePrueba(InstalacionPrueba::Modo modo, const char* modulo = nullptr) : e(modo), modulo_(modulo) {}
  void SetUp() override {
    como("ADMIN");
    kv::crear_modulos_datos(e.dm.get());
    if (modulo_) fdm->modulo = modulo_;
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_payables();
    kv::antes_de_paso_vista() = {};
  }
  void como(const QString& usuario) {
    e.conectar(usuario);
    fdm->principal().es_administrador = usuario == "ADMIN";
  }
  void TearDown() override {
    kv::antes_de_paso_vista() = {};
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  // The posting review is accepted (`grabar`) or cancelled; `vistas` counts how often it showed.
  void revisar(bool grabar, int* vistas = nullptr) {
    e.dialogos.al_ejecutar([grabar, vistas](QDialog* d) {
      auto* c = qobject_cast<Tfcontabiliza*>(d);
      if (!c) c = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(c) << d->objectName().toStdString();
      if (!c) return int(QDialog::Rejected);
      if (vistas) ++*vistas;
      if (!grabar) return int(QDialog::Rejected);
      c->BitBtn1->click();
      return d->result();
    });
  }
  QStringList mensajes() const {
    QStringList r;
    for (const auto& i : e.dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, "
        "CONF_PROPIEDAD)",
        {m, c, p, v});
    fdm->cargue_configuracion();
  }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  // The vouchers of document `id` of `tipo`.
  int comprobantes(int tipo, int id) {
    return contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?", {tipo, id});
  }
  // Debits and credits of those vouchers' lines in one book's table.
  std::pair<Decimal, Decimal> sumas(const char* tabla, int tipo, int id) {
    const auto f = kv::filas(fdm->Ketrova,
                             QString("SELECT COALESCE(SUM(D.CODE_DEBITO), 0), COALESCE(SUM(D.CODE_CREDITO), 0) "
                                     "FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                     "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ?")
                                 .arg(tabla),
                             {tipo, id});
    return {kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])};
  }
  Entorno e;

 private:
  const char* modulo_;
};

}  // namespace kv::test
