// The captions that name a key their window leaves unbound ("F12:Email" of a print that binds no F12, "F4: Consultar"
// of a list that answers no F4): every window this edition builds, opened inside the real main window on the demo as
// shipped (the document views on a demo document of each kind), shows them only as docs/decisiones.md lists them, and
// each such button is a Tab stop (Space presses a button that has the keys).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <iostream>

#include "data/fb.h"
#include "data/teclas.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "tests/app/principal_prueba.h"

namespace {

// "Class: caption" of each visible button of the window whose caption names a key its key table does not answer.
QStringList sin_tecla(QWidget* ventana, const QString& clase, QStringList& sin_tab) {
  static const QRegularExpression tecla(R"(^(F(\d{1,2})|Esc) ?:)");
  auto* tabla = ventana->findChild<kv::TablaTeclas*>(QString(), Qt::FindDirectChildrenOnly);
  QStringList r;
  for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
    const auto m = tecla.match(b->text());
    if (!m.hasMatch() || !b->isVisibleTo(ventana)) continue;
    const int k = m.captured(2).isEmpty() ? int(Qt::Key_Escape) : int(Qt::Key_F1) + m.captured(2).toInt() - 1;
    if (tabla && tabla->contiene(k)) continue;
    const QString linea = clase + ": \"" + b->text() + "\"";
    r << linea;
    if (!(b->focusPolicy() & Qt::TabFocus)) sin_tab << linea;
  }
  return r;
}

// A demo document of each kind whose view a list opens.
struct DocumentoRotulos {
  int tipo;
  const char* sql;  // its key
};

const DocumentoRotulos kVistasRotulos[] = {
    {11, "SELECT FIRST 1 ENTR_ID FROM ENTRADAS ORDER BY ENTR_ID"},
    {12, "SELECT FIRST 1 SALI_ID FROM SALIDAS ORDER BY SALI_ID"},
    {13, "SELECT FIRST 1 TRAN_ID FROM TRASFERENCIAS ORDER BY TRAN_ID"},
    {14, "SELECT FIRST 1 AJUS_ID FROM AJUSTES ORDER BY AJUS_ID"},
    {15, "SELECT FIRST 1 ENSA_ID FROM ENSAMBLES ORDER BY ENSA_ID"},
    {16, "SELECT FIRST 1 DESE_ID FROM DESENSAMBLES ORDER BY DESE_ID"},
    {21, "SELECT FIRST 1 FACO_ID FROM FACTURAS_COMPRA ORDER BY FACO_ID"},
    {22, "SELECT FIRST 1 REPR_ID FROM REMISION_PROVEEDOR ORDER BY REPR_ID"},
    {23, "SELECT FIRST 1 ORDC_ID FROM ORDENES_COMPRA ORDER BY ORDC_ID"},
    {24, "SELECT FIRST 1 DVCO_ID FROM DEVOLUCIONES_COMPRAS ORDER BY DVCO_ID"},
    {31, "SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = 'FV' AND FACT_NUMERO = '00000002'"},
    {32, "SELECT FIRST 1 REVT_ID FROM REMISIONES_VENTA ORDER BY REVT_ID"},
    {33, "SELECT FIRST 1 DEVT_ID FROM DEVOLUCIONES_VENTAS ORDER BY DEVT_ID"},
    {34, "SELECT FIRST 1 PEDI_ID FROM PEDIDOS ORDER BY PEDI_ID"},
    {41, "SELECT FIRST 1 NDCL_ID FROM NOTAS_DEBITO_CLIENTES ORDER BY NDCL_ID"},
    {42, "SELECT FIRST 1 NCCL_ID FROM NOTAS_CREDITO_CLIENTES ORDER BY NCCL_ID"},
    {43, "SELECT FIRST 1 APCL_ID FROM APLICACION_CLIENTE ORDER BY APCL_ID"},
    {51, "SELECT FIRST 1 NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR ORDER BY NDPR_ID"},
    {52, "SELECT FIRST 1 NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR ORDER BY NCPR_ID"},
    {53, "SELECT FIRST 1 APPR_ID FROM APLICACION_PROVEDOR ORDER BY APPR_ID"},
    {55, "SELECT FIRST 1 ANPR_ID FROM ANTICIPOS_PROVEEDOR ORDER BY ANPR_ID"},
    {62, "SELECT FIRST 1 EGRE_ID FROM EGRESOS ORDER BY EGRE_ID"},
    {137, "SELECT FIRST 1 FAPO_ID FROM FACTURA_PROFORMA ORDER BY FAPO_ID"},
};

// The windows that open only on what their opener hands over (a document, a customer, an article, a mail account),
// as the user reaches them from another window: alone they say why and stay shut, and their captions are checked
// where their openers' tests open them, or here on a demo document of theirs (kVistasRotulos). A window of this list
// that opens alone, or one that does not open and is not here, fails the test.
const QSet<QString> kSoloDesdeSuAbridor = {
    "TFExistencias",      "TfaplicacionCaR",  "Tfconsanticipocar",
    "Tfconscausacredito", "Tfconscotizacion", "Tfconsdevolucioncheque",
    "Tfconspedido",       "Tfconsrecicaja",   "Tfconsrediptosv",
    "Tfcontabiliza",      "Tfedtmovimien",    "Tfedtordenmcia",
    "Tfedtplanproduc",    "Tfedtreservas",    "Tfenviocorreo",
    "Tffaltadoc",         "Tfimprpendiente",  "Tfmodcliente",
    "Tfmodnotacliente",   "Tfmodproveedor",   "Tfmodtercero",
    "Tfnotasdoc",         "Tfnvanotadoc",     "Tfpreciosart",
};

// The list of docs/decisiones.md, "Captions that name a key the window leaves unbound": each item names windows
// (`Tfclase`) and captions ("F12:Email"), every caption for every window of the item.
QSet<QString> lista_decisiones() {
  QFile f(QStringLiteral(KV_SOURCE_DIR "/docs/decisiones.md"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString texto = QString::fromUtf8(f.readAll());
  const int desde = texto.indexOf("## Captions that name a key the window leaves unbound");
  if (desde < 0) return {};
  const int hasta = texto.indexOf("\n## ", desde + 1);
  const QString seccion = texto.mid(desde, hasta < 0 ? -1 : hasta - desde);
  static const QRegularExpression item(R"(\n- ((?:[^\n]|\n  )*))");
  static const QRegularExpression clase("`(\\w+)`");
  static const QRegularExpression rotulo("\"([^\"]+)\"");
  QSet<QString> r;
  for (auto i = item.globalMatch(seccion); i.hasNext();) {
    const QString x = i.next().captured(1);
    QStringList clases, rotulos;
    for (auto c = clase.globalMatch(x); c.hasNext();) clases << c.next().captured(1);
    for (auto c = rotulo.globalMatch(x); c.hasNext();) rotulos << c.next().captured(1);
    for (const QString& c : clases)
      for (const QString& t : rotulos) r.insert(c + ": \"" + t + "\"");
  }
  return r;
}

}  // namespace

TEST(RotulosConTecla, LosQueNoTienenSuTeclaEstanEnLaLista) {
  kv::test::PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  p.e->dialogos.sin_guion();
  QSet<QString> vistos;
  QStringList sin_tab;
  auto revisar = [&](QWidget* w, const QString& clase) {
    for (const QString& l : sin_tecla(w, clase, sin_tab)) vistos.insert(l);
  };
  // Each window opened at least once; each one that did not open, with why (its message or its error).
  QSet<QString> abiertas, abiertas_solas;
  QMap<QString, QString> no_abren;
  auto abrir = [&](const QString& clase, bool con_documento) {
    p.e->dialogos.limpiar_registro();
    try {
      QWidget* w = kv::crear_ventana(clase, p.recibo());
      if (!w) {
        no_abren[clase] = p.e->dialogos.textos().join(" / ");
        if (no_abren[clase].isEmpty()) no_abren[clase] = fdm->barra()->texto();
        return;
      }
      abiertas.insert(clase);
      if (!con_documento) abiertas_solas.insert(clase);
      if (qobject_cast<QDialog*>(w)) {
        p.e->dialogos.al_ejecutar([&, clase](QDialog* d) {
          revisar(d, clase);
          return int(QDialog::Rejected);
        });
        kv::ejecutar_modal(w);
      } else {
        kv::mostrar_hija(w);
        p.procesar();
        revisar(w, clase);
      }
    } catch (const std::exception& x) {
      no_abren[clase] = QString::fromUtf8(x.what());
    }
    p.procesar();
    for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
      if (s->widget() != p.recibo()) s->close();
    p.procesar();
  };
  for (const QString& clase : kv::ventanas_construidas()) {
    if (clase == "Tfubicacli") continue;  // the customer's map starts the web engine's own processes
    abrir(clase, false);
  }
  for (const DocumentoRotulos& d : kVistasRotulos) {
    QVariant id;
    try {
      id = kv::valor_unico(fdm->Ketrova, d.sql);
    } catch (const std::exception&) {
    }
    const auto v = kv::vista_de_tipo(d.tipo);
    EXPECT_TRUE(v) << "no view of type " << d.tipo;
    EXPECT_FALSE(id.isNull()) << "the demo has no document of type " << d.tipo << ": " << d.sql;
    if (id.isNull() || !v) continue;
    *v->campo = id.toString();
    abrir(v->clase, true);
  }
  if (qEnvironmentVariableIsSet("KV_EXPLORAR")) {
    QStringList l(vistos.begin(), vistos.end());
    l.sort();
    for (const QString& x : l) std::cout << x.toStdString() << "\n";
  }
  EXPECT_TRUE(sin_tab.isEmpty()) << "not reached by Tab:\n" << sin_tab.join("\n").toStdString();
  const QSet<QString> lista = lista_decisiones();
  ASSERT_GT(lista.size(), 40) << "the list read from docs/decisiones.md";
  QStringList fuera;
  for (const QString& x : vistos)
    if (!lista.contains(x)) fuera << x;
  fuera.sort();
  EXPECT_TRUE(fuera.isEmpty()) << "not in the list of docs/decisiones.md:\n" << fuera.join("\n").toStdString();
  // The list names only what a window shows: an entry no window shows any more is stale.
  QStringList de_mas;
  for (const QString& x : lista)
    if (!vistos.contains(x)) de_mas << x;
  de_mas.sort();
  EXPECT_TRUE(de_mas.isEmpty()) << "in the list of docs/decisiones.md, shown by no window:\n"
                                << de_mas.join("\n").toStdString();
  // A window that does not open is not checked: every built window opens here, but those listed above.
  QStringList cerradas, abren_solas;
  for (auto i = no_abren.cbegin(); i != no_abren.cend(); ++i)
    if (!abiertas.contains(i.key()) && !kSoloDesdeSuAbridor.contains(i.key())) cerradas << i.key() + ": " + i.value();
  for (const QString& clase : kSoloDesdeSuAbridor)
    if (abiertas_solas.contains(clase) || !no_abren.contains(clase)) abren_solas << clase;
  abren_solas.sort();
  EXPECT_TRUE(cerradas.isEmpty()) << "did not open:\n" << cerradas.join("\n").toStdString();
  EXPECT_TRUE(abren_solas.isEmpty()) << "listed as opening only from their openers, but opened alone (or were not "
                                        "tried):\n"
                                     << abren_solas.join("\n").toStdString();
}
