// The views of the receivables application (AP 005400, id 5400: FV 00005400 settled with NC 005400 and a payables
// cross of 30,000), the provisional cash receipt (RP 005400, id 5400: two documents, cash and a cheque) and the
// returned cheque (0000-005400, id 5400: cheque 889900 of account 123456 of bank 07, returned on December 7th,
// taken by counter receipts the tests store) of the demo: their openers, refusals and cancellations,
// their groups, and F11 through the one posting flow with both books balanced, a void receipt refused, an
// interface per bank account and two desks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/aplicacioncar.h"
#include "receivables/cartcliente.h"
#include "receivables/consdevolucioncheque.h"
#include "receivables/consreciprov.h"
#include "receivables/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::abiertas;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

constexpr int kId = 5400;
const char* kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

class Documentos : public ::testing::Test {
 protected:
  explicit Documentos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    como("ADMIN");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_receivables();
    kv::antes_de_paso_vista() = {};
    abiertas().clear();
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
  template <typename T>
  T* abrir(const QString& clase, QString& campo, const QString& id) {
    campo = id;
    auto* w = qobject_cast<T*>(kv::crear_ventana(clase));
    if (w) w->show();
    return w;
  }
  TfaplicacionCaR* aplicacion(int id = kId) {
    return abrir<TfaplicacionCaR>("TfaplicacionCaR", fdmcar->id_aplicacion, QString::number(id));
  }
  Tfconsreciprov* reciprov(int id = kId) {
    return abrir<Tfconsreciprov>("Tfconsreciprov", fdmcja->id_reciprov, QString::number(id));
  }
  Tfconsdevolucioncheque* cheque(int id = kId) {
    return abrir<Tfconsdevolucioncheque>("Tfconsdevolucioncheque", fdmbnc->id_devolcheq, QString::number(id));
  }
  // The review window of the next posting (the entry has local-book lines, so it shows): saved.
  void revisar() {
    e.dialogos.al_ejecutar([](QDialog* d) {
      auto* c = qobject_cast<Tfcontabiliza*>(d);
      if (!c) c = d->findChild<Tfcontabiliza*>();
      EXPECT_TRUE(c) << d->objectName().toStdString();
      if (!c) return int(QDialog::Rejected);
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
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  int comprobantes(int tipo, int id = kId) {
    return contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?", {tipo, id});
  }
  std::pair<Decimal, Decimal> sumas(const char* tabla, int tipo, int id = kId) {
    const auto f = kv::filas(fdm->Ketrova,
                             QString("SELECT COALESCE(SUM(D.CODE_DEBITO), 0), COALESCE(SUM(D.CODE_CREDITO), 0) "
                                     "FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                     "WHERE E.ENCO_TIPOREF = ? AND E.ENCO_IDREF = ?")
                                 .arg(tabla),
                             {tipo, id});
    return {kv::decimal_de(f[0][0]), kv::decimal_de(f[0][1])};
  }
  // A counter receipt that took the demo's cheque, on a date, with its concept.
  void recibo_con_cheque(int id, const QString& fecha, const QString& concepto) {
    sql("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_CONC, "
        "RECA_MONTO, TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_USUARIO) VALUES (?, 1, 61, 'RC', '', ?, ?, 100, "
        "'900540054', 'SURTIDORA LOS ANDES S.A.S.', 1, 'CAJERO')",
        {id, QDate::fromString(fecha, Qt::ISODate), concepto});
    sql("INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
        "RCPA_FECHA, RCPA_MONTO) VALUES (?, 1, 2, '07', '123456', '889900', ?, 100)",
        {id, QDate::fromString(fecha, Qt::ISODate)});
    sql("INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, RCDE_NUMERO, "
        "RCDE_ABONO, RCDE_COMIP, RCDE_COBR) VALUES (?, 1, 31, 5401, 'FV', '00005401', 100, 'Q', 1)",
        {id});
  }
  Entorno e;
};

}  // namespace

// --- openers and refusals ----------------------------------------------------------------------------------------

// The statement's F4 on a returned cheque opens its view, which takes the id and leaves the field empty.
TEST_F(Documentos, EstadoDeCarteraAbreLaDevolucionDeCheque) {
  fdm->hoy = [] { return QDate(2026, 12, 17); };
  fdmter->nit_elegido = "900540054";
  QPointer<Tfcartcliente> estado = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
  ASSERT_TRUE(estado);
  estado->show();
  ASSERT_TRUE(estado->CCartera->localizar(QStringList{"TIPO", "ID"}, QVariantList{77, kId}));
  QTest::keyClick(estado, Qt::Key_F4);
  Tfconsdevolucioncheque* vista = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<Tfconsdevolucioncheque*>(w)) vista = v;
  ASSERT_TRUE(vista) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(vista->ENumero->text(), "005400");
  EXPECT_EQ(vista->ENroCta->text(), "03012345678");
  EXPECT_TRUE(fdmbnc->id_devolcheq.isEmpty());
}

// The statement marks the rows a provisional receipt pays and F7 opens that receipt: the latest valid one dated on
// or before the cut-off. A cancelled receipt or line, or one dated after the cut-off, marks nothing; on a row no
// receipt pays the button is disabled and F7 opens nothing.
TEST_F(Documentos, EstadoDeCarteraAbreElReciboProvisional) {
  fdm->hoy = [] { return QDate(2026, 12, 17); };
  const auto recibo = [this](int id, const char* fecha, int factura, const char* anulado = "N",
                             const char* linea_anulada = "N") {
    sql("INSERT INTO RECIBO_PROVISIONAL (RCPR_ID, PREF_PRE, RCPR_NUMERO, NUMOK, RCPR_FECHA, TERC_NIT, RCPR_MONTO) "
        "VALUES (?, 'RP', ?, 'S', ?, '900540054', 1000)",
        {id, QString("%1").arg(id, 6, 10, QChar('0')), QDate::fromString(fecha, Qt::ISODate)});
    sql("INSERT INTO RECIBO_PROVISIONAL_DETALLE (RCPR_ID, RPDE_ITEM, RPDE_TIPODOC, RPDE_IDDOC, RPDE_PREFDOC, "
        "RPDE_NUMDOC, RPDE_SUCURSAL, RPDE_ABONO, RPDE_ANULADO) VALUES (?, 1, 31, ?, 'FV', ?, '01', 1000, ?)",
        {id, factura, QString("%1").arg(factura, 8, 10, QChar('0')), linea_anulada});
    if (QString(anulado) == "S") sql("UPDATE RECIBO_PROVISIONAL SET RCPR_ANULADO = 'S' WHERE RCPR_ID = ?", {id});
  };
  // The demo's RP 005400 (December 9th) pays FV 00005400 and FV 00005401.
  recibo(5401, "2026-12-12", 5401);            // later: takes FV 00005401's mark
  recibo(5402, "2026-12-14", 5400, "S");       // cancelled
  recibo(5403, "2026-12-15", 5400, "N", "S");  // its line cancelled
  recibo(5404, "2026-12-20", 5400);            // after the cut-off

  fdmter->nit_elegido = "900540054";
  QPointer<Tfcartcliente> estado = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
  ASSERT_TRUE(estado);
  estado->show();
  const auto marca = [&](int tipo, int id) {
    if (!estado->CCartera->localizar(QStringList{"TIPO", "ID"}, QVariantList{tipo, id})) return QString("sin fila");
    return estado->CCartera->texto("RECIPROV") + " " + estado->CCartera->texto("RECPROV_ID") +
           (estado->SBReciprov->isEnabled() ? " F7" : "");
  };
  EXPECT_EQ(marca(31, 5401), "S 5401 F7");
  EXPECT_EQ(marca(31, 5400), "S 5400 F7");
  EXPECT_EQ(marca(77, kId), "N 0");

  ASSERT_TRUE(estado->CCartera->localizar(QStringList{"TIPO", "ID"}, QVariantList{31, 5400}));
  QTest::keyClick(estado, Qt::Key_F7);
  QPointer<Tfconsreciprov> vista;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<Tfconsreciprov*>(w)) vista = v;
  ASSERT_TRUE(vista) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(vista->EPrefijo->text() + vista->ENumero->text(), "RP005400");
  EXPECT_TRUE(fdmcja->id_reciprov.isEmpty());
  delete vista.data();

  // No receipt behind the row: F7 opens nothing and says nothing.
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(estado->CCartera->localizar(QStringList{"TIPO", "ID"}, QVariantList{77, kId}));
  QTest::keyClick(estado, Qt::Key_F7);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<Tfconsreciprov*>(w));
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_TRUE(fdmcja->id_reciprov.isEmpty());

  // Cut-off moved back: the receipt of December 12th is not yet there, then none is.
  estado->Fecha->setDate(QDate(2026, 12, 10));
  EXPECT_EQ(marca(31, 5401), "S 5400 F7");
  estado->Fecha->setDate(QDate(2026, 12, 8));
  EXPECT_EQ(marca(31, 5401), "N 0");
}

// Each view refused, missing and cancelled: what the user is told, whether the view stays, the field cleared.
TEST_F(Documentos, VistasRehusadasInexistentesYAnuladas) {
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ((ACUS_MODULO = 'CAJA' AND ACUS_OPCION = 21) OR "
      "(ACUS_MODULO = 'BANCOS' AND ACUS_OPCION = 41))");
  struct Caso {
    const char* nombre;
    const char* usuario;
    const char* clase;
    QString* campo;
    QString id;
    QString mensaje;
    bool abierta;
  };
  const std::vector<Caso> casos = {
      {"recibo sin acceso", "CAJERO", "Tfconsreciprov", &fdmcja->id_reciprov, "5400", kAccesoNegado, false},
      {"recibo inexistente", "ADMIN", "Tfconsreciprov", &fdmcja->id_reciprov, "999",
       "No se encontró el recibo provisional solicitado.", true},
      {"cheque sin acceso", "CAJERO", "Tfconsdevolucioncheque", &fdmbnc->id_devolcheq, "5400", kAccesoNegado, false},
      {"cheque inexistente", "ADMIN", "Tfconsdevolucioncheque", &fdmbnc->id_devolcheq, "999",
       "No se encontró la devolución solicitada.", false},
      // No access test in the application view: a cashier sees it.
      {"aplicacion de cajero", "CAJERO", "TfaplicacionCaR", &fdmcar->id_aplicacion, "5400", "", true},
      {"aplicacion inexistente", "ADMIN", "TfaplicacionCaR", &fdmcar->id_aplicacion, "999",
       "No se encuentra la Aplicación solicitada ", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    como(c.usuario);
    e.dialogos.limpiar_registro();
    *c.campo = c.id;
    QPointer<QWidget> w = kv::crear_ventana(c.clase);
    EXPECT_EQ(!w.isNull(), c.abierta);
    if (c.mensaje.isEmpty())
      EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
    else
      EXPECT_EQ(mensajes(), QStringList{c.mensaje});
    EXPECT_TRUE(c.campo->isEmpty());
    delete w.data();
  }
  como("ADMIN");
  sql("DELETE FROM PREFIJOS WHERE TIDO_COD = 43");
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(aplicacion());
  EXPECT_EQ(mensajes(), QStringList{"Debe existir un prefijo para este tipo de documento"});
}

TEST_F(Documentos, AnuladosMuestranSuRazon) {
  sql("UPDATE APLICACION_CLIENTE SET APCL_ANULADO = 'S' WHERE APCL_ID = 5400");
  sql("UPDATE RECIBO_PROVISIONAL SET RCPR_ANULADO = 'S' WHERE RCPR_ID = 5400");
  sql("UPDATE DEVOLUCION_CHEQUES SET DVCH_ANULADO = 'S' WHERE DVCH_ID = 5400");
  for (int tipo : {43, 65, 77})
    sql("UPDATE AUDITORIA SET AUDI_RAZON = 'RAZON ' || TIDO_COD WHERE TIDO_COD = ? AND AUDI_IDDOC = 5400 "
        "AND AUDI_OPER = 'A'",
        {tipo});
  auto* a = aplicacion();
  auto* r = reciprov();
  auto* c = cheque();
  ASSERT_TRUE(a && r && c) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(a->PAnulado->isVisible());
  EXPECT_TRUE(a->LAnulado->text().contains("RAZON 43")) << a->LAnulado->text().toStdString();
  EXPECT_TRUE(r->LAnulado->text().contains("RAZON 65"));
  EXPECT_TRUE(c->LAnulado->text().contains("RAZON 77"));
  // The receipt keeps its buttons; the cheque cannot be posted, by button or key.
  EXPECT_TRUE(r->SpeedButton1->isEnabled() && r->SBImprimir->isEnabled());
  EXPECT_FALSE(c->SpeedButton2->isEnabled());
  QTest::keyClick(c, Qt::Key_F11);
  EXPECT_EQ(comprobantes(77), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 77 AND CNTB_IDREF = 5400"), 0);
}

// --- the application -----------------------------------------------------------------------------------------------

TEST_F(Documentos, AplicacionMuestraDetalleYCruces) {
  auto* w = aplicacion();
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdmcar->id_aplicacion.isEmpty());
  EXPECT_EQ(w->ENombre->text(), "SURTIDORA LOS ANDES S.A.S.");
  EXPECT_EQ(w->CDetalle->registros(), 2);
  EXPECT_EQ(w->SumAplicado->text(), "70,000.00");
  EXPECT_EQ(w->SumCruce->text(), "30,000.00");
  EXPECT_TRUE(w->LAuditoria->text().startsWith("Registro: ")) << w->LAuditoria->text().toStdString();
  EXPECT_GT(w->LAuditoria->text().size(), 20);
  EXPECT_TRUE(w->ACruceCuentas->isHidden());
  w->SBCruce->click();
  EXPECT_FALSE(w->ACruceCuentas->isHidden());
  EXPECT_EQ(w->CCruce->registros(), 1);
  w->SBContinuarCruce->click();
  EXPECT_TRUE(w->ACruceCuentas->isHidden());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());

  // Without crosses: 0.00 and an empty group.
  sql("DELETE FROM APLICACION_CLIENTE_CRUCE WHERE APCL_ID = 5400");
  auto* sin = aplicacion();
  ASSERT_TRUE(sin);
  EXPECT_EQ(sin->SumCruce->text(), "0.00");
  sin->SBCruce->click();
  EXPECT_EQ(sin->CCruce->registros(), 0);
}

// The button posts at once when the review window releases itself (nothing to review), as the other views do; the
// key F11 does nothing. One voucher, both books balanced; the ledger rows of the application follow it.
TEST_F(Documentos, AplicacionF11SinRevisionHaceElComprobante) {
  auto* w = aplicacion();
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(43), 0);
  // The review window as it behaves with nothing to review: it releases itself during its creation.
  int pedidas = 0;
  kv::registrar_ventana("Tfcontabiliza", "Contabilización", [&pedidas](QWidget*) -> QWidget* {
    ++pedidas;
    return nullptr;
  });
  e.dialogos.limpiar_registro();
  w->SpeedButton1->click();
  EXPECT_EQ(pedidas, 1);
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
  ASSERT_EQ(comprobantes(43), 1);
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 43), std::pair(Decimal(50000), Decimal(50000)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 43), std::pair(Decimal(50000), Decimal(50000)));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 43 AND MVCL_IDMOV = 5400"), 2);
}

// --- the provisional receipt ------------------------------------------------------------------------------------

TEST_F(Documentos, ReciboProvisionalDetallePagoSoloParaCliente) {
  auto* w = reciprov();
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdmcja->id_reciprov.isEmpty());
  EXPECT_EQ(w->EMonto->text(), "50,000.00");
  EXPECT_EQ(w->ERtfte->text(), "1,000.00");
  EXPECT_EQ(w->SumMonto->text(), "50,000.00");
  EXPECT_EQ(w->ECobrador->text(), "COBRADOR PRINCIPAL");
  ASSERT_TRUE(w->SBDetalle->isEnabled());
  w->SBDetalle->click();
  ASSERT_TRUE(w->APagoCliente->isVisible());
  EXPECT_EQ(w->SumAbono->text(), "50,000.00");
  // F2 inside the group hides it and prints nothing.
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_TRUE(w->APagoCliente->isHidden());
  EXPECT_TRUE(e.dialogos.registro().empty()) << "no print window";
  // Typing into an amount and closing stores nothing.
  QTest::keyClicks(w->EMonto, "9");
  w->cerrar();
  EXPECT_EQ(
      kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT RCPR_MONTO FROM RECIBO_PROVISIONAL WHERE RCPR_ID = 5400")),
      Decimal(50000));

  sql("UPDATE TERCEROS SET TERC_CLIE = 'N' WHERE TERC_NIT = '900540054'");
  auto* otro = reciprov();
  ASSERT_TRUE(otro);
  EXPECT_FALSE(otro->SBDetalle->isEnabled());
}

// Posting: the key does nothing, the button makes one balanced voucher; a cancelled receipt makes none and says why.
TEST_F(Documentos, ReciboProvisionalContabilizaYElAnuladoNo) {
  auto* w = reciprov();
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(65), 0);
  revisar();
  w->SpeedButton1->click();
  ASSERT_EQ(comprobantes(65), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 65), std::pair(Decimal(51000), Decimal(51000)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 65), std::pair(Decimal(51000), Decimal(51000)));

  sql("INSERT INTO RECIBO_PROVISIONAL (RCPR_ID, PREF_PRE, RCPR_NUMERO, NUMOK, RCPR_FECHA, TERC_NIT, RCPR_MONTO, "
      "RCPR_ANULADO) VALUES (5401, 'RP', '005401', 'S', DATE '2026-12-10', '900540054', 100, 'N')");
  sql("INSERT INTO RECIBO_PROVISIONAL_PAGO (RCPR_ID, RPPA_ITEM, FOPA_ID, RPPA_MONTO) VALUES (5401, 1, 1, 100)");
  sql("UPDATE RECIBO_PROVISIONAL SET RCPR_ANULADO = 'S' WHERE RCPR_ID = 5401");
  auto* anulado = reciprov(5401);
  ASSERT_TRUE(anulado);
  e.dialogos.limpiar_registro();
  anulado->SpeedButton1->click();
  EXPECT_EQ(comprobantes(65, 5401), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 65 AND CNTB_IDREF = 5401"), 0);
  const QString vistos = mensajes().join(" | ");
  EXPECT_TRUE(vistos.contains("El recibo provisional RP005401 está anulado: no se contabiliza."))
      << vistos.toStdString();
  EXPECT_EQ(fdm->tipo_doc_contab, 0);
}

// --- the returned cheque -------------------------------------------------------------------------------------------

// The concept comes from the receipts dated before the return (the greatest text), the button opens the highest
// receipt of any date: with receipts before, on and after the return day the two differ.
TEST_F(Documentos, ChequeConceptoYBotonDelRecibo) {
  kv::registrar_ventana("Tfconsrecicaja", "Tfconsrecicaja", [](QWidget*) -> QWidget* {
    abiertas() << "Tfconsrecicaja " + fdmcja->id_recibo;
    fdmcja->id_recibo.clear();
    return nullptr;
  });
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    QString concepto, abre;
  };
  const std::vector<Caso> casos = {
      {"solo el de antes", [this] { recibo_con_cheque(5400, "2026-12-05", "ABONO FV 00005401 CON CHEQUE"); },
       "ABONO FV 00005401 CON CHEQUE", "Tfconsrecicaja 5400"},
      {"el mismo dia", [this] { recibo_con_cheque(5401, "2026-12-07", "ZZ MISMO DIA"); },
       "ABONO FV 00005401 CON CHEQUE", "Tfconsrecicaja 5401"},
      {"despues", [this] { recibo_con_cheque(5402, "2026-12-09", "ZZZ DESPUES"); }, "ABONO FV 00005401 CON CHEQUE",
       "Tfconsrecicaja 5402"},
      {"otro anterior", [this] { recibo_con_cheque(5403, "2026-12-06", "Z ANTERIOR MAYOR"); }, "Z ANTERIOR MAYOR",
       "Tfconsrecicaja 5403"},
      {"ninguno", [this] { sql("UPDATE DEVOLUCION_CHEQUES SET DVCH_NROCH = '000000' WHERE DVCH_ID = 5400"); }, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.preparar();
    auto* w = cheque();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EConcRecibo->text(), c.concepto);
    abiertas().clear();
    w->AdvGlowButton1->click();
    EXPECT_EQ(abiertas(), c.abre.isEmpty() ? QStringList() : QStringList{c.abre});
    delete w;
  }
}

// Numbered per account, each account has its interface: the cheque posts with its account's; an account without
// one says so and posts nothing; the key F11 posts like the button.
TEST_F(Documentos, ChequeContabilizaConLaInterfazDeSuCuenta) {
  auto* w = cheque();
  ASSERT_TRUE(w);
  sql("DELETE FROM INTERFAZ_BANCOS WHERE INBA_ID = 5400");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(77), 0);
  EXPECT_TRUE(mensajes().join(" | ").contains("No se han definido interfaces")) << mensajes().join(" | ").toStdString();
  EXPECT_EQ(fdm->tipo_doc_contab, 0);

  // On account 2 the cheque posts with the interface of account 2 and credits that account.
  sql("UPDATE DEVOLUCION_CHEQUES SET CUBA_COD = 2 WHERE DVCH_ID = 5400");
  auto* w2 = cheque();
  ASSERT_TRUE(w2);
  e.dialogos.limpiar_registro();
  revisar();
  QTest::keyClick(w2, Qt::Key_F11);
  ASSERT_EQ(comprobantes(77), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 77), std::pair(Decimal(45000), Decimal(45000)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 77), std::pair(Decimal(45000), Decimal(45000)));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON "
                   "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 77 AND D.CUEN_COD = '11100502' "
                   "AND D.CODE_CREDITO = 45000"),
            1);
}

// The flow with a failure at each step leaves the cheque without voucher; the next F11 posts it.
TEST_F(Documentos, ChequeConFallaEnCadaPaso) {
  auto* w = cheque();
  ASSERT_TRUE(w);
  for (const char* paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso);
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw kv::DbError("Falla de prueba en " + p, {});
    };
    e.dialogos.limpiar_registro();
    if (QString(paso) == "pendiente") revisar();
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(77), 0);
    EXPECT_TRUE(e.dialogos.vio("Falla de prueba en")) << e.dialogos.textos().join(" | ").toStdString();
  }
  kv::antes_de_paso_vista() = {};
  revisar();
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(77), 1);
}

namespace {
class DocumentosServidor : public Documentos {
 protected:
  DocumentosServidor() : Documentos(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Documentos::SetUp();
  }
};
}  // namespace

// Two desks post one cheque: the other desk holds the entry until it commits; this desk is told which voucher the
// other made, and the cheque keeps one voucher.
TEST_F(DocumentosServidor, DosEquiposContabilizanUnCheque) {
  auto* w = cheque();
  ASSERT_TRUE(w);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_DEVOLCHEQ(5400, 5400)").toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(77), 1);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith(
      "La devolución del cheque ya fue contabilizada desde otro equipo: comprobante CONSIGNACIONES BANCARIAS "))
      << m[0].toStdString();
}
