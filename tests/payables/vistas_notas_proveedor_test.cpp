// The views of supplier debit and credit notes (Tfnotasdebito2, Tfnotascredito2) on the demo's notes: NDP 000001
// (id 1: 100,000 after a discount of 5,000, 19% VAT, 2.5% withheld, expense 513530 of centre 01-01, submitted),
// NDP 000002 (cancelled), NCP 000001 (50,000 on FC 000101, 19% VAT) and NCP 000002 (on NDP 000001); what they
// show, their panels and keys, and the posting of F11 through the payables interfaces "CARGOS EN CUENTA" and
// "DESCUENTOS EN CUENTA": what stops it, a failure at each step, both books balanced, two desks on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <map>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dmcxp.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "payables/notasproveedor.h"
#include "payables/registro.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/payables/vista_contable_prueba.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

#include <QFile>

#include "platform/secretos.h"
#include "tests/support/servidor_https.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class VistasProveedor : public kv::test::VistaContablePrueba {
 protected:
  explicit VistasProveedor(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido)
      : VistaContablePrueba(modo) {}
  VistaNotaProveedor* abrir(bool debito, int id) {
    QString& campo = debito ? fdmcxp->id_notadb : fdmcxp->id_notacr;
    campo = QString::number(id);
    auto* w = qobject_cast<VistaNotaProveedor*>(kv::crear_ventana(debito ? "Tfnotasdebito2" : "Tfnotascredito2"));
    if (w) w->show();
    return w;
  }
};

// --- what the views show ---------------------------------------------------------------------------------------

// "Monto:" is the stored amount before the discounts and without the additional value, each note by its own
// formula; "Total:" and "Neto:" come from the stored amount.
TEST_F(VistasProveedor, MontoTotalYNetoDeCadaNota) {
  struct Caso {
    const char* nombre;
    bool debito;
    QString sql;
    QString monto, total, neto;
  };
  // The demo's note first: the other cases change the notes.
  const std::vector<Caso> casos = {
      {"débito del demo", true, "", "105,000.00", "119,000.00", "116,500.00"},
      {"débito: descuentos 10 y 20, adicional 5", true,
       "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_MONTO = 1000, NDPR_DTO1M = 10, NDPR_DTO2M = 20, NDPR_DTO3M = 0, "
       "NDPR_DTO4M = 0, NDPR_ADICIONAL = 5, NDPR_IVAMONTO = 0, NDPR_RTFTEMONTO = 0 WHERE NDPR_ID = 1",
       "1,025.00", "1,000.00", "1,000.00"},
      {"crédito: adicional 50, descuento 100", false,
       "UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_MONTO = 1000, NCPR_ADICIONAL = 50, NCPR_DTOMONTO = 100, "
       "NCPR_IVAMONTO = 0 WHERE NCPR_ID = 1",
       "1,050.00", "1,000.00", "1,000.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (!c.sql.isEmpty()) sql(c.sql);
    auto* w = abrir(c.debito, 1);
    ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(w->EMonto->text(), c.monto);
    EXPECT_EQ(w->ETotal->text(), c.total);
    EXPECT_EQ(w->ENeto->text(), c.neto);
    delete w;
  }
}

// The CREE self-withholding comes off "Neto:" only for a note dated before the setting's date; an empty setting
// takes nothing off, a malformed one says so and takes nothing off.
TEST_F(VistasProveedor, FechaCreeDelDiaAnteriorDelDiaVaciaYMalFormada) {
  sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_RTCREEM = 400, NDPR_FECHA = DATE '2026-06-30' WHERE NDPR_ID = 1");
  struct Caso {
    const char* nombre;
    QString ajuste, neto;
    bool aviso;
  };
  for (const Caso& c : {Caso{"día anterior", "2026/07/01", "116,100.00", false},
                        Caso{"el mismo día", "2026/06/30", "116,500.00", false}, Caso{"vacía", "", "116,500.00", false},
                        Caso{"mal formada", "30/06/2026", "116,500.00", true}}) {
    SCOPED_TRACE(c.nombre);
    configurar("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", c.ajuste);
    e.dialogos.limpiar_registro();
    auto* w = abrir(true, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ENeto->text(), c.neto);
    EXPECT_EQ(e.dialogos.vio("FECHA AUTORETENEDOR DE RETENCION CREE"), c.aviso);
    // The print's net is the same rule, in the database.
    EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT TOTALPAGAR FROM IMPR_NOTADBPR(1)")).toGrouped(2),
              c.neto);
    delete w;
  }
}

// The debit note's boxes, all read-only; the hand-over stays; F5 twice shows and hides the VAT bases with the
// rates of the three positions; the article panel shows the lines; the settings hide the mandante, the discounts 2
// to 4 and the exchange rate.
TEST_F(VistasProveedor, NotaDebitoCamposPanelesYAjustes) {
  sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_MANDANTE = '900111222', NDPR_TIPOAPL = 55, NDPR_NUMAPL = '000004' "
      "WHERE NDPR_ID = 1");
  configurar("CXPAGAR", "DOCUMENTOS", "PREGUNTAR MANDANTE EN DOCUMENTOS DE CUENTAS POR PAGAR", "NO");
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w);
  EXPECT_EQ(fdmcxp->id_notadb, "1") << "the view leaves the hand-over";
  EXPECT_EQ(w->windowTitle(), "Consulta Cargos en Cuenta");
  EXPECT_EQ(w->EPrefijo->text() + w->ENumero->text(), "NDP000001");
  EXPECT_EQ(w->ENombre->text(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_EQ(w->ENomProy->text(), "ADMINISTRACION");
  EXPECT_EQ(w->ENomCentro->text(), "ADMINISTRACION GENERAL");
  EXPECT_EQ(w->ECtaCausa->text(), "513530");
  EXPECT_EQ(w->ECodigo->text().left(8), "3a9c5e7f");
  EXPECT_EQ(w->CBAplica->currentText(), "ANTICPRV");
  EXPECT_EQ(w->CBCosto->currentText(), "Ambos");
  EXPECT_TRUE(w->LAuditoria->text().startsWith("ID:1 Registro: ")) << w->LAuditoria->text().toStdString();
  EXPECT_TRUE(w->LAuditoria->text().endsWith("-ADMIN"));
  EXPECT_TRUE(w->EMandante->isHidden()) << "no mandante unless the setting asks for it";
  EXPECT_TRUE(w->EDtoMonto[1]->isHidden());
  EXPECT_FALSE(w->EDtoMonto[0]->isHidden());
  EXPECT_FALSE(w->ETrm->isHidden()) << "the demo asks for the exchange rate";
  EXPECT_TRUE(w->GNotaEliminacion->isHidden());
  for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
    // The grid's filter row is a search, not a box of the note.
    if (l->objectName().isEmpty() || l->objectName().startsWith("qt_") || l->objectName().startsWith("Filtro_"))
      continue;
    EXPECT_TRUE(l->isReadOnly()) << l->objectName().toStdString();
  }
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());

  EXPECT_FALSE(w->GBases->isVisible());
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_TRUE(w->GBases->isVisible());
  EXPECT_EQ(w->EBase[0]->text(), "100,000.00");
  EXPECT_EQ(w->ETasa[0]->text(), "");
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_FALSE(w->GBases->isVisible());
  // The rates are read each time the panel opens.
  sql("UPDATE TARIFA_IVA SET TAIV_ORDIMP = 1 WHERE TAIV_PORC = 19");
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_EQ(w->ETasa[0]->text(), "19.00");
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_FALSE(w->GBases->isVisible());

  w->SBArticulo->click();
  EXPECT_TRUE(w->PArticulo->isVisible());
  EXPECT_EQ(w->CLineas->registros(), 1);
  EXPECT_EQ(w->EDescripcion->toPlainText(), "Flete repartido en la gaseosa cola.");
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->PArticulo->isVisible());
  EXPECT_TRUE(w->isVisible()) << "Esc closes the panel first";
  delete w;

  configurar("CXPAGAR", "DOCUMENTOS", "PREGUNTAR MANDANTE EN DOCUMENTOS DE CUENTAS POR PAGAR", "SI");
  configurar("CXPAGAR", "DOCUMENTOS", "INCLUIR CAMPOS DE DESCUENTOS ADICIONALES EN CARGOS POR PAGAR", "SI");
  configurar("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR", "NO");
  sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_TIPOAPL = 24 WHERE NDPR_ID = 1");
  w = abrir(true, 1);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->EMandante->isHidden());
  EXPECT_EQ(w->ENomMandante->text(), "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.");
  EXPECT_FALSE(w->EDtoMonto[3]->isHidden());
  EXPECT_TRUE(w->ETrm->isHidden());
  EXPECT_EQ(w->CBAplica->currentText(), "") << "an applied type other than 52 or 55 shows nothing";
}

// The credit note: "Tipo nota:" only among the credit kinds (a kind that is not one shows empty), "Aplicar a:"
// FACTCOMP for any type but 51, the support document, no "Nota eliminación" when cancelled.
TEST_F(VistasProveedor, NotaCreditoTipoAplicacionYSoporte) {
  auto* w = abrir(false, 1);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Consulta Descuentos en Cuenta");
  EXPECT_EQ(w->CBTipoNota->currentText(), "DESCUENTO COMERCIAL");
  EXPECT_EQ(w->CBTipoNota->count(), 3) << "the empty entry and the two credit kinds";
  EXPECT_EQ(w->CBAplica->currentText(), "FACTCOMP");
  EXPECT_EQ(w->CBDocElec->currentText(), "F. Compra");
  EXPECT_EQ(w->EDocSoporte->text(), "FC000101");
  EXPECT_EQ(w->EFactura->text(), "FC000101");
  EXPECT_EQ(w->SBReplica->text(), "Replica Dto");
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  delete w;

  struct Caso {
    const char* nombre;
    QString sql;
    QString tipo_nota, aplica;
  };
  for (const Caso& c :
       {Caso{"tipo no de crédito", "NCPR_TIPONE = 1, NCPR_TIPODOCAPL = 24", "", "FACTCOMP"},
        Caso{"sobre un cargo", "NCPR_TIPONE = 4, NCPR_TIPODOCAPL = 51", "AJUSTE DE PRECIO", "NOTADBPR"}}) {
    SCOPED_TRACE(c.nombre);
    sql("UPDATE NOTAS_CREDITO_PROVEEDOR SET " + c.sql + " WHERE NCPR_ID = 1");
    w = abrir(false, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CBTipoNota->currentText(), c.tipo_nota);
    EXPECT_EQ(w->CBAplica->currentText(), c.aplica);
    delete w;
  }

  sql("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_ANULADO = 'S' WHERE NCPR_ID = 2");
  w = abrir(false, 2);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->PAnulado->isHidden());
  EXPECT_FALSE(w->SBContabiliza->isEnabled());
  EXPECT_EQ(w->GNotaEliminacion, nullptr);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(52, 2), 0);
}

// A cancelled debit note: its reason, "Nota eliminación", no posting by key or button; printing stays. A hand-over
// that names no note opens the view empty, without a message.
TEST_F(VistasProveedor, AnuladaYNotaQueNoExiste) {
  auto* w = abrir(true, 2);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->PAnulado->isHidden());
  EXPECT_TRUE(w->LAnulado->text().startsWith("Cargo registrado dos veces. Anulado por:"))
      << w->LAnulado->text().toStdString();
  EXPECT_FALSE(w->GNotaEliminacion->isHidden());
  EXPECT_FALSE(w->SBContabiliza->isEnabled());
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(51, 2), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 51 AND CNTB_IDREF = 2"), 0);
  EXPECT_TRUE(w->SBImprimir->isEnabled());
  delete w;

  e.dialogos.limpiar_registro();
  w = abrir(true, 999);
  ASSERT_TRUE(w);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(w->ENumero->text(), "");
  EXPECT_EQ(w->EMonto->text(), "0.00");
  EXPECT_EQ(w->LAuditoria->text(), "ID:999 Registro: ");
  QTest::keyClick(w, Qt::Key_F11);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(comprobantes(51, 999), 0);
}

// Both views and both prints at the main window's size: every text readable.
TEST_F(VistasProveedor, VentanasLegibles) {
  for (bool debito : {true, false}) {
    SCOPED_TRACE(debito ? "débito" : "crédito");
    auto* w = abrir(debito, 1);
    ASSERT_TRUE(w);
    w->resize(1366 - 20, 768 - 120);
    EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
    (debito ? fdmcxp->id_notadb : fdmcxp->id_notacr) = "1";
    QPointer<QWidget> p = kv::crear_ventana(debito ? "Tfimprnotadbp" : "Tfimprnotacrp");
    ASSERT_TRUE(p);
    p->show();
    EXPECT_EQ(kv::test::textos_cortados(p), QStringList());
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(p).empty());
    delete p.data();
    delete w;
  }
}

// The demo as shipped: the cross-references of invoice FE 00030001 name NDP 000001 and NCP 000001 by prefix and
// number; F4 on each opens its view on it.
TEST_F(VistasProveedor, SeAbrenDesdeLosCrucesDeLaFactura) {
  kv::registrar_ventanas_sales();
  kv::registrar_ventanas_payables();
  fdm->tipo_doc = "31";
  fdm->id_doc = "64";
  QPointer<Tfcrucesdoc> cruces = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
  ASSERT_TRUE(cruces) << e.dialogos.textos().join(" | ").toStdString();
  cruces->show();
  kv::ClientDataSet* ds = cruces->CCrucesdoc;
  QStringList vistos;
  for (int r = 0; r < ds->registros(); ++r) {
    ds->ir_a(r);
    const int tipo = ds->valor("TIPODES").toInt();
    if (tipo != 51 && tipo != 52) continue;
    SCOPED_TRACE(tipo);
    EXPECT_EQ(kv::texto_valor(ds->valor("PREFIJO")).trimmed() + kv::texto_valor(ds->valor("NUMERO")).trimmed(),
              tipo == 51 ? "NDP000001" : "NCP000001")
        << "the cross-references name the note";
    QTest::keyClick(cruces, Qt::Key_F4);
    const auto vistas = cruces->findChildren<VistaNotaProveedor*>();
    ASSERT_EQ(vistas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
    vistos << vistas[0]->windowTitle() + " " + vistas[0]->EPrefijo->text() + vistas[0]->ENumero->text();
    delete vistas[0];
  }
  vistos.sort();
  EXPECT_EQ(vistos, QStringList({"Consulta Cargos en Cuenta NDP000001", "Consulta Descuentos en Cuenta NCP000001"}));
  delete cruces.data();
}

// "Almera" of the debit note (the credit note has none). On the demo as shipped it shows (the demo's key found in its
// setting, where the opening leaves it) and the log-in to the demo's loopback port fails, said with its reason. Against
// the local HTTPS peer: a log-in whose "status" is its last member and false is said; a refused upload is said and
// keeps nothing; an accepted one sends the golden record, keeps AB12 and shows it; the next press shows the code and
// sends nothing. The log is "Cxpagar/LOGRESTALM.TXT", without secrets.
TEST_F(VistasProveedor, AlmeraCargaElCargoUnaVez) {
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w) << mensajes().join(" | ").toStdString();
  ASSERT_FALSE(w->SBAlmera->isHidden());
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY CXPAGAR/DOCUMENTOS"), "");
  EXPECT_EQ(fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS", "API KEY ALMERA", "x"), "demo-almera-cxpagar");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SBAlmera, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Login error:No se pudo conectar con el servidor 127.0.0.1:"))
      << mensajes().join(" | ").toStdString();
  delete w;
  auto* credito = abrir(false, 1);
  ASSERT_TRUE(credito);
  EXPECT_FALSE(credito->SBAlmera);
  delete credito;

  kv::test::ServidorHttpsPrueba servidor;
  kv::test::instalar_ca(e.inst.directorio());
  configurar("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", servidor.url("/api/"));
  kv::secretos().guardar("ALMERA", "USUARIO", "cxpagar.caja");
  kv::secretos().guardar("ALMERA", "CLAVE", "clave-almera-6142");
  kv::secretos().guardar("ALMERA", "INSTANCIA", "ketrova-demo");
  auto json = [](const QByteArray& cuerpo, int estado = 200) {
    return kv::test::ServidorHttpsPrueba::Respuesta{
        .estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  };
  auto codigo = [] {
    return kv::texto_valor(
        kv::valor_unico(fdm->Ketrova,
                        "SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 51 AND MVPR_IDREF = 1 "
                        "AND MVPR_TIPOMOV = 51"));
  };
  w = abrir(true, 1);
  ASSERT_TRUE(w);
  struct Caso {
    const char* nombre;
    std::vector<kv::test::ServidorHttpsPrueba::Respuesta> respuestas;
    QString mensaje, codigo;
  } casos[] = {
      {"status último y falso",
       {json(R"({"jwt":"jwt-nota-0","status":false})")},
       QString::fromUtf8(
           R"(Almera no dio acceso: su respuesta al inicio de sesión no trae "status" verdadero con un "jwt".)"),
       ""},
      {"carga 500",
       {json(R"({"status":true,"jwt":"jwt-nota-1"})"), json(R"({"error":"caido"})", 500)},
       R"(Error actualizando el documento {"error":"caido"})",
       ""},
      {"cargado",
       {json(R"({"status":true,"jwt":"jwt-nota-2"})"), json(R"({"status":true,"code":"AB12"})", 201)},
       QString::fromUtf8("Documento cargado con el código: AB12"),
       "AB12"},
      {"segunda vez", {}, QString::fromUtf8("Documento previamente cargado con el código: AB12"), "AB12"},
  };
  size_t enviadas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const auto& r : c.respuestas) servidor.responder(r);
    e.dialogos.limpiar_registro();
    QTest::mouseClick(w->SBAlmera, Qt::LeftButton);
    EXPECT_EQ(e.dialogos.textos(), QStringList({c.mensaje}));
    EXPECT_EQ(codigo(), c.codigo);
    enviadas += c.respuestas.size();
    EXPECT_EQ(servidor.peticiones().size(), enviadas);
  }
  const auto p = servidor.peticiones();
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[4].linea, "POST /api/custom/service?apikey=demo-almera-cxpagar HTTP/1.1");
  EXPECT_EQ(p[4].cabecera("Authorization"), "Bearer jwt-nota-2");
  QFile oro(KV_SOURCE_DIR "/tests/payables/oro/almera_NDP000001.txt");
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
  EXPECT_EQ(p[4].cuerpo, oro.readAll()) << p[4].cuerpo.toStdString();
  QFile log(e.inst.directorio() + "/Cxpagar/LOGRESTALM.TXT");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray texto = log.readAll();
  EXPECT_EQ(texto.count("Login Almera \r\n"), 4);
  EXPECT_EQ(texto.count("Cargo Almera \r\n"), 2);
  for (const char* secreto : {"clave-almera-6142", "jwt-nota-", "demo-almera-cxpagar"})
    EXPECT_FALSE(texto.contains(secreto)) << secreto;

  // A code longer than the column holds is said and not kept; without its payables row nothing is sent.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE MOVIMIENTO_PROVEEDOR SET MVPR_CODEALM = NULL WHERE MVPR_TIPOREF = 51 AND "
               "MVPR_IDREF = 1");
  const QString largo(61, 'N');
  servidor.responder(json(R"({"status":true,"jwt":"jwt-nota-3"})"));
  servidor.responder(json(R"({"status":true,"code":")" + largo.toUtf8() + R"("})"));
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SBAlmera, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Almera cargó el documento con el código " + largo +
                                              ", pero no se pudo guardar en el cargo en cuenta."}));
  EXPECT_EQ(codigo(), "");
  kv::ejecutar(fdm->Ketrova, "DELETE FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 51 AND MVPR_IDREF = 1");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SBAlmera, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(),
            QStringList({"El cargo en cuenta no tiene su movimiento de proveedor: no se puede cargar en Almera."}));
  EXPECT_EQ(servidor.peticiones().size(), 7u);
}

// --- posting ---------------------------------------------------------------------------------------------------

// What stops F11 before a voucher, on both kinds: nothing is posted; once the cause is gone the next F11 posts the
// note whole, balanced in both books.
TEST_F(VistasProveedor, F11SeDetieneSinComprobanteYElSiguientePostaCompleto) {
  struct Caso {
    const char* nombre;
    QStringList preparar;
    std::function<void()> guion;
    QString mensaje;
    QStringList deshacer;
  };
  struct Nota {
    bool debito;
    int tipo;
    const char* pref;
    const char* tabla;
    Decimal suma;
  };
  for (const Nota& n : {Nota{true, 51, "NDP", "NOTAS_DEBITO_PROVEEDOR", Decimal(119000)},
                        Nota{false, 52, "NCP", "NOTAS_CREDITO_PROVEEDOR", Decimal(59500)}}) {
    SCOPED_TRACE(n.pref);
    const QString col = n.debito ? "NDPR" : "NCPR";
    const QString tipo = QString::number(n.tipo);
    const std::vector<Caso> casos = {
        {"sin interfaz",
         {"UPDATE INTERFAZ_CXPAGAR SET PREF_PRE = 'ZZ' WHERE TIDO_COD = " + tipo},
         {},
         "No se han definido interfaces",
         {"UPDATE INTERFAZ_CXPAGAR SET PREF_PRE = '" + QString(n.pref) + "' WHERE TIDO_COD = " + tipo}},
        {"elector cancelado",
         {"INSERT INTO INTERFAZ_CXPAGAR (INCP_ID, INCP_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, PRCO_PREF) VALUES (77, "
          "'OTRA', " +
          tipo + ", '" + n.pref + "', 'CC', 'CP')"},
         [this] { e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); }); },
         "",
         {"DELETE FROM INTERFAZ_CXPAGAR WHERE INCP_ID = 77"}},
        // Another desk cancelled the note after the view read it: the posting procedure gives no row.
        {"anulada por otro equipo",
         {"UPDATE " + QString(n.tabla) + " SET " + col + "_ANULADO = 'S' WHERE " + col + "_ID = 1"},
         {},
         "",
         {"UPDATE " + QString(n.tabla) + " SET " + col + "_ANULADO = 'N' WHERE " + col + "_ID = 1"}},
        // The note and the interface name no payable account: an error, the review opens on it, left unsaved.
        {"errores y revisión sin grabar",
         {"UPDATE " + QString(n.tabla) + " SET " + col + "_CTAPAGAR = NULL WHERE " + col + "_ID = 1",
          "DELETE FROM INTERFAZ_CXPAGAR_CTAS WHERE ICPC_CONCEPTO = 'PROVEEDOR'"},
         [this] { revisar(false); },
         "Falta la cuenta de proveedor en la interfaz",
         {"INSERT INTO INTERFAZ_CXPAGAR_CTAS (INCP_ID, ICPC_CONCEPTO, CUEN_COD) SELECT INCP_ID, 'PROVEEDOR', '220505' "
          "FROM INTERFAZ_CXPAGAR"}},
    };
    auto* w = abrir(n.debito, 1);
    ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nombre);
      for (const auto& s : c.preparar) sql(s);
      if (c.guion) c.guion();
      e.dialogos.limpiar_registro();
      QTest::keyClick(w, Qt::Key_F11);
      EXPECT_EQ(comprobantes(n.tipo, 1), 0);
      const QString vistos = mensajes().join(" | ");
      if (c.mensaje.isEmpty())
        EXPECT_TRUE(vistos.isEmpty()) << vistos.toStdString();
      else
        EXPECT_TRUE(vistos.contains(c.mensaje)) << vistos.toStdString();
      for (const auto& s : c.deshacer) sql(s);
    }
    e.dialogos.limpiar_registro();
    int vistas = 0;
    revisar(true, &vistas);
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_TRUE(mensajes().empty()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(vistas, 1);
    ASSERT_EQ(comprobantes(n.tipo, 1), 1);
    EXPECT_EQ(sumas("COMPROBANTE_DETALLE", n.tipo, 1), std::pair(n.suma, n.suma));
    EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", n.tipo, 1), std::pair(n.suma, n.suma));
    delete w;
  }
}

// A failure at each step of F11: nothing half-way, the next F11 posts.
TEST_F(VistasProveedor, F11ConFallaEnCadaPasoNoDejaNadaAMedias) {
  sql("UPDATE INTERFAZ_CXPAGAR SET INCP_REVISAR = 'S'");
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w);
  for (const char* paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso);
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw kv::DbError("Falla de prueba en " + p, {});
    };
    e.dialogos.limpiar_registro();
    if (QString(paso) == "pendiente") revisar(true);
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(51, 1), 0);
    EXPECT_TRUE(e.dialogos.vio("Falla de prueba en")) << e.dialogos.textos().join(" | ").toStdString();
  }
  kv::antes_de_paso_vista() = {};
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(51, 1), 1);
}

// With a voucher, F11 opens it in the editor for a user with option 31 of "CONTABILIDAD" and refuses otherwise.
TEST_F(VistasProveedor, ComprobanteExistenteConYSinLaOpcion31) {
  auto* w = abrir(false, 1);
  ASSERT_TRUE(w);
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  ASSERT_EQ(comprobantes(52, 1), 1);
  delete w;
  como("CAJERO");
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CONTABILIDAD' AND ACUS_OPCION = 31");
  w = abrir(false, 1);
  ASSERT_TRUE(w);
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', "
      "'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  QTest::keyClick(w, Qt::Key_F11);
  QPointer<Tfedtmovimien> editor = w->findChild<Tfedtmovimien*>();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (!editor) editor = qobject_cast<Tfedtmovimien*>(t);
  ASSERT_TRUE(editor) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_IDREF").toInt(), 1);
  EXPECT_EQ(comprobantes(52, 1), 1);
  delete editor.data();
}

class VistasProveedorServidor : public VistasProveedor {
 protected:
  VistasProveedorServidor() : VistasProveedor(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    VistasProveedor::SetUp();
  }
};

// Two desks press F11 on one note: this desk waits for the other's posting, is told which voucher it made, and the
// note keeps one voucher.
TEST_F(VistasProveedorServidor, F11EnDosEquiposDejaUnComprobante) {
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int interfaz = kv::valor_unico(*t, "SELECT INCP_ID FROM INTERFAZ_CXPAGAR WHERE TIDO_COD = 51").toInt();
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_NOTADBPR(1, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "SELECT NERRORES FROM CONTABIL_NOTADBPR_NIIF(1, ?, ?)", {interfaz, idcnt});
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(51, 1), 1);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith(
      "El cargo en cuenta ya fue contabilizado desde otro equipo: comprobante COMPROBANTES DE CONTABILIDAD CP-"))
      << m[0].toStdString();
}

// "Replica" and "Replica Dto" on the server, the demo's related companies 002 and 003 beside it: each note goes
// once into each company of its prefix under DNP or CNP with a key of that company (a row of another prefix and one
// without a company are passed over), a second press copies nothing, and the status bar says where it went. Then a
// company on a closed port is queued ('N', 'n') and said, one that refuses a column is queued and said, and the
// next company is still copied.
TEST_F(VistasProveedorServidor, ReplicaCopiaCadaNotaUnaVez) {
  e.inst.agregar_compania("002");
  e.inst.agregar_compania("003");
  configurar("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
  kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
  sql("UPDATE REPLICA_COMPRAS SET RPCM_SERVIDOR = ?", {e.inst.servidor()});
  sql("INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('', 'NDP', ?, 'XX')",
      {e.inst.servidor()});
  std::map<QString, std::unique_ptr<kv::Attachment>> cias;
  for (const char* c : {"002", "003"}) {
    cias[c] = std::make_unique<kv::Attachment>();
    cias[c]->conectar(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  }
  // The destinations already hold notes of their own under the keys the copies could have taken.
  auto copias = [&cias](const char* cia, bool debito) {
    return kv::filas(*cias[cia], debito ? "SELECT NDPR_ID, NDPR_NUMERO, NDPR_CONC, NDPR_MONTO, TERC_NIT FROM "
                                          "NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'DNP'"
                                        : "SELECT NCPR_ID, NCPR_NUMERO, NCPR_CONC, NCPR_MONTO, TERC_NIT FROM "
                                          "NOTAS_CREDITO_PROVEEDOR WHERE PREF_PRE = 'CNP'");
  };
  auto cola = [this] {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT RPAE_TIPO, ARTI_COD, RPAE_CIA, RPAE_ID FROM "
                                   "REPLICA_ARTICULO_ESTADO ORDER BY RPAE_CIA, RPAE_TIPO"))
      r << f[0].toString() + f[1].toString() + "@" + f[2].toString() + "#" + f[3].toString();
    return r;
  };
  auto todas = [&cias](const char* cia, bool debito) {
    return kv::valor_unico(*cias[cia], debito ? "SELECT COUNT(*) FROM NOTAS_DEBITO_PROVEEDOR"
                                              : "SELECT COUNT(*) FROM NOTAS_CREDITO_PROVEEDOR")
        .toInt();
  };
  for (bool debito : {true, false}) {
    SCOPED_TRACE(debito ? "débito" : "crédito");
    const int antes002 = todas("002", debito), antes003 = todas("003", debito);
    auto* w = abrir(debito, 1);
    ASSERT_TRUE(w);
    for (int vez = 0; vez < 2; ++vez) {
      e.dialogos.limpiar_registro();
      QTest::mouseClick(w->SBReplica, Qt::LeftButton);
      EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
      // The companies named by their codes, not by their databases.
      EXPECT_TRUE(fdm->barra()->texto().endsWith(vez == 0 ? "000001 copiada en las compañías 002 y 003."
                                                          : "000001 ya estaba copiada en las compañías 002 y 003."))
          << fdm->barra()->texto().toStdString();
      EXPECT_FALSE(fdm->barra()->texto().contains("ketrova.fdb")) << fdm->barra()->texto().toStdString();
      for (const char* cia : {"002", "003"}) {
        const auto c = copias(cia, debito);
        ASSERT_EQ(c.size(), 1u) << cia << " vez " << vez;
        EXPECT_EQ(c[0][1].toString(), "000001");
        EXPECT_EQ(kv::texto_valor(c[0][2]).trimmed(),
                  debito ? "FLETE DE ENTREGA URGENTE" : "DESCUENTO COMERCIAL POR VOLUMEN");
        EXPECT_EQ(kv::decimal_de(c[0][3]), debito ? Decimal(100000) : Decimal(50000));
        EXPECT_EQ(c[0][4].toString().trimmed(), "900111222");
        // The key is the destination's own: none of its notes had it.
        EXPECT_GT(c[0][0].toInt(), debito ? 3 : 2);
      }
      EXPECT_EQ(todas("002", debito), antes002 + 1) << "no copy under another row's prefix";
      EXPECT_EQ(todas("003", debito), antes003 + 1);
    }
    delete w;
  }
  EXPECT_EQ(cola(), QStringList());

  // 002 behind a closed port, 003 refusing the note's concept: each queued and said, each note tried in both.
  sql("DELETE FROM REPLICA_COMPRAS");
  const QString cerrado = "127.0.0.1/" + QString::number(kv::test::puerto_cerrado()) + ":" + e.inst.directorio();
  for (const char* pref : {"NDP", "NCP"}) {
    sql("INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('002', ?, ?, 'ZZ')",
        {pref, cerrado});
    sql("INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('003', ?, ?, 'ZZ')",
        {pref, e.inst.servidor()});
  }
  for (bool debito : {true, false}) {
    auto* w = abrir(debito, 1);
    ASSERT_TRUE(w);
    e.dialogos.limpiar_registro();
    QTest::mouseClick(w->SBReplica, Qt::LeftButton);
    const QStringList m = e.dialogos.textos();
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].startsWith("No se pudo entablar la conexión con " + cerrado)) << m[0].toStdString();
    delete w;
  }
  EXPECT_EQ(cola(), QStringList({"NNDP000001@002#1", "nNCP000001@002#1"}));
  for (const char* tabla : {"NOTAS_DEBITO_PROVEEDOR", "NOTAS_CREDITO_PROVEEDOR"})
    EXPECT_EQ(
        kv::valor_unico(*cias["003"], QString("SELECT COUNT(*) FROM %1 WHERE PREF_PRE = 'ZZ'").arg(tabla)).toInt(), 1)
        << "the next company follows: " << tabla;
}

// Two desks press "Replica" at once: the other desk's copy is still uncommitted when this one looks, so the
// destination's one-copy key holds this one back; it waits, finds the copy made, queues nothing and says no raw
// lock error.
TEST_F(VistasProveedorServidor, ReplicaEnDosEquiposDejaUnaCopia) {
  e.inst.agregar_compania("002");
  configurar("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
  kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
  sql("DELETE FROM REPLICA_COMPRAS");
  sql("INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES ('002', 'NDP', ?, 'DNP')",
      {e.inst.servidor()});
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w);
  kv::Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t,
               "INSERT INTO NOTAS_DEBITO_PROVEEDOR (NDPR_ID, TERC_NIT, PREF_PRE, NDPR_NUMERO, NDPR_FECHA, NDPR_MONTO) "
               "VALUES (NEXT VALUE FOR GEN_NOTAS_DEBITO_PROVEEDOR_ID, '900111222', 'DNP', '000001', CURRENT_DATE, 1)");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SBReplica, Qt::LeftButton);
  confirma.join();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(fdm->barra()->texto().contains("ya estaba copiada en la compañía 002."))
      << fdm->barra()->texto().toStdString();
  EXPECT_EQ(kv::valor_unico(otra, "SELECT COUNT(*) FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'DNP'").toInt(), 1);
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);
  delete w;
}

}  // namespace

namespace {

// A company that refuses a column of the copy keeps nothing of it, is queued under 'N' and said; the next company
// still gets the note.
TEST_F(VistasProveedor, ReplicaColumnaRechazadaSeEncola) {
  e.inst.agregar_compania("002");
  e.inst.agregar_compania("003");
  sql("DELETE FROM REPLICA_COMPRAS");
  for (const char* cia : {"002", "003"})
    sql("INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_SERVIDOR, RPCM_PREDDES) VALUES (?, 'NDP', ?, 'ZZ')",
        {cia, e.inst.servidor()});
  auto en = [this](const char* cia, const QString& t) {
    kv::Attachment a;
    a.conectar(e.inst.servidor() + "/datos/" + cia + "/ketrova.fdb", "SYSDBA", "local");
    return kv::valor_unico(a, t);
  };
  {
    kv::Attachment a;
    a.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "SYSDBA", "local");
    kv::ejecutar(a,
                 "ALTER TABLE NOTAS_DEBITO_PROVEEDOR ADD CONSTRAINT CK_PRUEBA_CONC CHECK (NDPR_CONC <> "
                 "'FLETE DE ENTREGA URGENTE')");
  }
  auto* w = abrir(true, 1);
  ASSERT_TRUE(w);
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->SBReplica, Qt::LeftButton);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith(QString::fromUtf8("No se pudo copiar la nota débito de proveedor NDP000001 en ")))
      << m[0].toStdString();
  EXPECT_EQ(
      kv::valor_unico(fdm->Ketrova, "SELECT RPAE_TIPO || ARTI_COD || '@' || RPAE_CIA FROM REPLICA_ARTICULO_ESTADO")
          .toString(),
      "NNDP000001@002");
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'ZZ'").toInt(), 0);
  EXPECT_EQ(en("003", "SELECT COUNT(*) FROM NOTAS_DEBITO_PROVEEDOR WHERE PREF_PRE = 'ZZ'").toInt(), 1);
  delete w;
}

}  // namespace
