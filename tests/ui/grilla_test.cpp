// The list grids' pop-up menu: the selection saved in each of the five file types and read back, the
// extension rule, the print with its page header, title and date, copy and select all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/decimal.h"
#include "printing/instantanea.h"
#include "printing/vista_previa.h"
#include "tests/support/dialogos_guionados.h"
#include "ui/grilla.h"
#include "ui/menu_grilla.h"

using kv::Decimal;
using kv::FormatoArchivo;

namespace {

// Three invoices held in memory, as a search would leave them.
struct Facturas {
  Facturas() {
    auto campo = [&](const char* nombre, int tipo, const char* titulo, int decimales = -1) {
      kv::Campo c;
      c.nombre = nombre;
      c.tipo = tipo;
      c.titulo = titulo;
      c.decimales = decimales;
      ds.definir_campo(c);
    };
    campo("FACT_NUMERO", QMetaType::QString, "Número");
    campo("FACT_NOMCLIENTE", QMetaType::QString, "Tercero");
    campo("FACT_FECHA", QMetaType::QDate, "Fecha");
    campo("FACT_TOTAL", qMetaTypeId<Decimal>(), "Total", 2);
    campo("FACT_ANULADO", QMetaType::QString, "Anul.");
    ds.crear();
    fila("00000001", "FERRETERÍA \"EL TORNILLO\" & CÍA", QDate(2026, 11, 10), Decimal::fromRaw(1190000000), "N");
    fila("00000002", "PEREZ, JUAN", QDate(2026, 11, 12), Decimal::fromRaw(500007500), "N");
    fila("00000003", "LA ESQUINA {ÑANDÚ}", QDate(2026, 11, 14), Decimal::fromRaw(2380000000), "S");
    grilla = std::make_unique<kv::Grilla>(&ds, "Registro de Tercero", "Facturas");
    grilla->modelo()->casillas.insert("FACT_ANULADO");
    grilla->hoy = [] { return QDate(2026, 11, 17); };
    grilla->resize(700, 300);
  }
  void fila(const QString& n, const QString& cliente, QDate f, Decimal total, const QString& anulado) {
    ds.agregar();
    ds.set_valor("FACT_NUMERO", n);
    ds.set_valor("FACT_NOMCLIENTE", cliente);
    ds.set_valor("FACT_FECHA", f);
    ds.set_valor("FACT_TOTAL", QVariant::fromValue(total));
    ds.set_valor("FACT_ANULADO", anulado);
    ds.grabar();
  }
  void seleccionar(std::initializer_list<int> filas) {
    grilla->clearSelection();
    for (int r : filas)
      grilla->selectionModel()->select(grilla->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  kv::ClientDataSet ds{"CBusccomp"};
  std::unique_ptr<kv::Grilla> grilla;
};

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Every cell of the first sheet of an .xls file as xlrd reads it: type:value:number format:bold, a row per line.
QString leer_xls(const QString& archivo) {
  const char* guion =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "h = b.sheet_by_index(0)\n"
      "for r in range(h.nrows):\n"
      "  l = []\n"
      "  for c in range(h.ncols):\n"
      "    x = h.cell(r, c)\n"
      "    f = b.xf_list[x.xf_index]\n"
      "    l.append('%d:%r:%s:%d' % (x.ctype, x.value, b.format_map[f.format_key].format_str, "
      "b.font_list[f.font_index].bold))\n"
      "  print('|'.join(l))\n";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", guion, archivo});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

TEST(GrillaArchivo, ElNombreTomaLaExtensionSoloSiSusTresUltimasLetrasNoLaSon) {
  struct Caso {
    QString nombre;
    FormatoArchivo formato;
    QString esperado;
  } casos[] = {
      {"Facturas", FormatoArchivo::Csv, "Facturas.csv"},
      {"/tmp/Facturas.CSV", FormatoArchivo::Csv, "/tmp/Facturas.CSV"},
      {"Facturas.txt", FormatoArchivo::Xls, "Facturas.txt.xls"},
      {"Facturas.xlsx", FormatoArchivo::Xls, "Facturas.xlsx.xls"},
      {"Libro.XLS", FormatoArchivo::Xls, "Libro.XLS"},
      {"pagina.html", FormatoArchivo::Html, "pagina.html.htm"},
      {"Informe.Rtf", FormatoArchivo::Rtf, "Informe.Rtf"},
      {"listatxt", FormatoArchivo::Texto, "listatxt"},  // the rule looks at the last three letters only
  };
  for (const auto& c : casos)
    EXPECT_EQ(kv::nombre_con_extension(c.nombre, c.formato), c.esperado) << c.nombre.toStdString();
  EXPECT_EQ(kv::filtros_archivo(),
            QStringList({"Archivo texto (*.txt)", "Valores separados por comas (*.csv)", "Archivo HTML (*.htm)",
                         "Texto con formato (*.rtf)", "Libro de Microsoft Excel (*.xls)"}));
}

TEST(GrillaArchivo, LaSeleccionSeGuardaEnCadaTipoYSeLeeDeVuelta) {
  Facturas f;
  f.seleccionar({0, 2});
  kv::TablaGrilla t = f.grilla->tabla(true);
  ASSERT_EQ(t.filas.size(), 2u);
  QTemporaryDir dir;

  kv::guardar_tabla(t, FormatoArchivo::Texto, dir.filePath("f.txt"));
  QStringList lineas = QString::fromUtf8(leer(dir.filePath("f.txt"))).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lineas.size(), 3);
  EXPECT_EQ(lineas[0], "Número\tTercero\tFecha\tTotal\tAnul.");
  EXPECT_EQ(lineas[1], "00000001\tFERRETERÍA \"EL TORNILLO\" & CÍA\t2026/11/10\t119,000.00\tN");
  EXPECT_EQ(lineas[2], "00000003\tLA ESQUINA {ÑANDÚ}\t2026/11/14\t238,000.00\tS");

  kv::guardar_tabla(t, FormatoArchivo::Csv, dir.filePath("f.csv"));
  QByteArray csv = leer(dir.filePath("f.csv"));
  ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
            "Número,Tercero,Fecha,Total,Anul.\r\n"
            "00000001,\"FERRETERÍA \"\"EL TORNILLO\"\" & CÍA\",2026/11/10,\"119,000.00\",N\r\n"
            "00000003,LA ESQUINA {ÑANDÚ},2026/11/14,\"238,000.00\",S\r\n");

  kv::guardar_tabla(t, FormatoArchivo::Html, dir.filePath("f.htm"));
  QString html = QString::fromUtf8(leer(dir.filePath("f.htm")));
  EXPECT_TRUE(html.contains("<th>Tercero</th>"));
  EXPECT_TRUE(html.contains("FERRETERÍA &quot;EL TORNILLO&quot; &amp; CÍA"));
  EXPECT_TRUE(html.contains("<td align=\"right\"") && html.contains("238,000.00"));
  EXPECT_FALSE(html.contains("00000002"));

  kv::guardar_tabla(t, FormatoArchivo::Rtf, dir.filePath("f.rtf"));
  QString rtf = QString::fromLatin1(leer(dir.filePath("f.rtf")));
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(rtf.contains("LA ESQUINA \\{\\u209?AND\\u218?\\}")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("N\\u250?mero"));
  EXPECT_EQ(rtf.count("\\row"), 3);

  // The workbook: a compound file whose records carry the titles in bold, amounts and dates as numbers with their
  // formats; read back by another reader, and two of its records compared byte for byte.
  kv::guardar_tabla(t, FormatoArchivo::Xls, dir.filePath("f.xls"));
  const QByteArray xls = leer(dir.filePath("f.xls"));
  ASSERT_TRUE(xls.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
  // "Número": LABEL, row 0, column 0, the titles' format 16, six one-byte characters.
  EXPECT_TRUE(xls.contains(QByteArray::fromHex("04020F000000000010000600004EFA6D65726F")));
  // 119,000.00: NUMBER, row 1, column 3, the amounts' format 17, the double 119000.
  EXPECT_TRUE(xls.contains(QByteArray::fromHex("03020E0001000300110000000000800DFD40")));
  EXPECT_EQ(leer_xls(dir.filePath("f.xls")).toStdString(),
            "1:'Número':General:1|1:'Tercero':General:1|1:'Fecha':General:1|1:'Total':General:1|1:'Anul.':General:1\n"
            "1:'00000001':General:0|1:'FERRETERÍA \"EL TORNILLO\" & CÍA':General:0|3:46336.0:yyyy/mm/dd:0|"
            "2:119000.0:#,##0.00:0|1:'N':General:0\n"
            "1:'00000003':General:0|1:'LA ESQUINA {ÑANDÚ}':General:0|3:46340.0:yyyy/mm/dd:0|"
            "2:238000.0:#,##0.00:0|1:'S':General:0\n");
}

// "&Guardar selección" asks one thing, the save dialog: the file type picked there gives the format and the extension
// ("lineas" with the CSV type is lineas.csv, "lineas.csv" stays, "lineas.txt" becomes lineas.txt.csv); the selection is
// what goes. Cancelling writes nothing.
TEST(GrillaArchivo, GuardarSeleccionUnaPreguntaElTipoDelDialogo) {
  struct Caso {
    const char* nombre;
    int tipo;
    const char* archivo;
  };
  for (const Caso& c : {Caso{"lineas", 1, "lineas.csv"}, Caso{"lineas.csv", 1, "lineas.csv"},
                        Caso{"lineas.txt", 1, "lineas.txt.csv"}, Caso{"lineas", 0, "lineas.txt"}}) {
    SCOPED_TRACE(c.nombre);
    Facturas f;
    kv::test::DialogosGuionados d;
    QTemporaryDir dir;
    f.seleccionar({1});
    d.dar_archivo(dir.filePath(c.nombre), c.tipo);
    f.grilla->Guardarseleccin1->trigger();
    ASSERT_EQ(d.registro().size(), 1u) << "no second question";
    EXPECT_EQ(d.registro()[0].tipo, "guardar");
    EXPECT_EQ(d.filtro_guardar(), kv::filtros_archivo().join(";;"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({c.archivo}));
    const QString datos = QString::fromUtf8(leer(dir.filePath(c.archivo)));
    EXPECT_TRUE(datos.contains("00000002")) << datos.toStdString();
    EXPECT_FALSE(datos.contains("00000001"));
  }
  Facturas f;
  kv::test::DialogosGuionados d;
  QTemporaryDir dir;
  d.dar_archivo(QString());
  f.grilla->Guardarseleccin1->trigger();
  EXPECT_EQ(d.registro().size(), 1u);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// An edit grid's menu is the list grid's: the same four commands, and its save asks once as well.
TEST(GrillaArchivo, ElMenuDeUnaGrillaDeEdicionEsElMismo) {
  Facturas f;
  QTableView tabla;
  tabla.setModel(f.grilla->model());
  auto* menu = dynamic_cast<kv::MenuGrilla*>(kv::catalogos::menu_grilla(&tabla, "Facturas", "Facturas"));
  ASSERT_NE(menu, nullptr);
  auto nombres = [](const QMenu* m) {
    QStringList r;
    for (const QAction* a : m->actions()) r << a->objectName() + " " + a->text();
    return r;
  };
  EXPECT_EQ(nombres(menu), nombres(f.grilla->menu).mid(0, 4));
  kv::test::DialogosGuionados d;
  QTemporaryDir dir;
  d.dar_archivo(dir.filePath("todas"), 1);
  menu->Guardarseleccin1->trigger();
  EXPECT_EQ(d.registro().size(), 1u);
  EXPECT_TRUE(QFile::exists(dir.filePath("todas.csv")));
}

TEST(GrillaArchivo, UnaCarpetaQueNoExisteSeInformaSinDejarArchivo) {
  Facturas f;
  EXPECT_THROW(kv::guardar_tabla(f.grilla->tabla(false), FormatoArchivo::Csv, "/no/existe/Facturas.csv"),
               std::runtime_error);
  EXPECT_THROW(kv::guardar_tabla(f.grilla->tabla(false), FormatoArchivo::Xls, "/no/existe/Facturas.xls"),
               std::runtime_error);
}

// Text beyond Latin-1 goes in two-byte characters; a cell keeps at most 255 of them; a table larger than a sheet
// is refused with a message and no file.
TEST(GrillaArchivo, LibroXlsTextosAnchosLargosYLimites) {
  kv::TablaGrilla t;
  t.titulos = {"Precio €", "Nota"};
  kv::CeldaGrilla euro, larga;
  euro.texto = "≈ 5 €";
  larga.texto = QString(300, 'x');
  t.filas.push_back({euro, larga});
  QTemporaryDir dir;
  kv::guardar_tabla(t, FormatoArchivo::Xls, dir.filePath("t.xls"));
  // "Precio €": eight two-byte characters.
  EXPECT_TRUE(leer(dir.filePath("t.xls"))
                  .contains(QByteArray::fromHex("04021900000000001000080001500072006500630069006F002000AC20")));
  EXPECT_EQ(
      leer_xls(dir.filePath("t.xls")).toStdString(),
      "1:'Precio €':General:1|1:'Nota':General:1\n1:'≈ 5 €':General:0|1:'" + std::string(255, 'x') + "':General:0\n");

  kv::TablaGrilla filas;
  filas.titulos = {"A"};
  filas.filas.resize(65536);
  kv::TablaGrilla columnas;
  for (int c = 0; c < 257; ++c) columnas.titulos << QString::number(c);
  for (const kv::TablaGrilla* g : {&filas, &columnas}) {
    try {
      kv::guardar_tabla(*g, FormatoArchivo::Xls, dir.filePath("grande.xls"));
      ADD_FAILURE() << "a table larger than a sheet was written";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains("65.536 filas y 256 columnas")) << e.what();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("grande.xls")));
  }
}

TEST(GrillaImpresion, PaginasConEncabezadoTituloYFechaDeImpresion) {
  Facturas f;
  // Enough rows for a second page, and a word wider than its column.
  for (int i = 4; i < 120; ++i)
    f.fila(QString("%1").arg(i, 8, 10, QChar('0')), "CLIENTE " + QString::number(i), QDate(2026, 11, 15),
           Decimal(i * 1000), "N");
  f.fila("00000120", "CUFE" + QString(120, 'A'), QDate(2026, 11, 15), Decimal(1), "N");
  kv::impresion::Instantanea r;
  kv::dibujar_tabla(r, f.grilla->tabla(false), "Registro de Tercero", QDate(2026, 11, 17), QSizeF(8.5, 11));
  ASSERT_GE(r.paginas(), 2);
  QStringList todo;
  for (int p = 0; p < r.paginas(); ++p) {
    const QStringList t = r.textos_pagina(p);
    EXPECT_EQ(t.value(0), QString("Page. %1").arg(p + 1)) << "every page starts with its number";
    EXPECT_EQ(t.count("Tercero"), 1) << "column titles on page " << p + 1;
    todo << t;
  }
  EXPECT_EQ(todo.count("Registro de Tercero"), 1) << "the title goes before the grid only";
  EXPECT_EQ(r.textos_pagina(r.paginas() - 1).last(), "Impreso: 2026/11/17");
  EXPECT_TRUE(todo.contains("PEREZ, JUAN"));
  EXPECT_TRUE(todo.contains("50,000.75"));
  EXPECT_TRUE(todo.contains("CLIENTE 119"));
  // The long word is broken over several lines of its cell, nothing of it lost.
  QString cufe;
  for (const QString& t : todo)
    if (t.startsWith("CUFE") || (!cufe.isEmpty() && t.startsWith("A") && t.count('A') == t.size())) cufe += t;
  EXPECT_EQ(cufe, "CUFE" + QString(120, 'A'));
}

TEST(GrillaImpresion, ImprimirMuestraElReporteEnLaVistaPreviaDelPrograma) {
  Facturas f;
  kv::test::DialogosGuionados d;
  int paginas = 0;
  QStringList textos;
  d.al_ejecutar([&](QDialog* dlg) {
    auto* vista = qobject_cast<TFormMyPreview*>(dlg);
    EXPECT_NE(vista, nullptr);
    if (vista) {
      paginas = vista->paginas();
      textos = vista->ReportStream->textos_pagina(0);
    }
    return int(QDialog::Rejected);
  });
  f.grilla->Imprimir1->trigger();
  ASSERT_FALSE(d.registro().empty());
  EXPECT_EQ(d.registro().front().texto, "VistaPreviaGrilla");
  EXPECT_EQ(paginas, 1);
  EXPECT_TRUE(textos.contains("Registro de Tercero"));
  EXPECT_TRUE(textos.contains("Impreso: 2026/11/17"));
}

TEST(GrillaMenu, CopiarYSeleccionarTodo) {
  Facturas f;
  f.seleccionar({0, 1});
  f.grilla->Copiar1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "00000001\tFERRETERÍA \"EL TORNILLO\" & CÍA\t2026/11/10\t119,000.00\tN\n"
            "00000002\tPEREZ, JUAN\t2026/11/12\t50,000.75\tN");
  f.grilla->Seleccionartodo1->trigger();
  EXPECT_EQ(f.grilla->filas_seleccionadas(), (std::vector<int>{0, 1, 2}));

  // A grid that does not allow it leaves clipboard and selection alone.
  f.grilla->permite_copiar = false;
  f.grilla->permite_seleccionar_todo = false;
  f.seleccionar({2});
  QApplication::clipboard()->setText("antes");
  f.grilla->Copiar1->trigger();
  f.grilla->Seleccionartodo1->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "antes");
  EXPECT_EQ(f.grilla->filas_seleccionadas(), (std::vector<int>{2}));
}

TEST(GrillaMenu, ElCursorDelDatasetSigueALaGrillaYLaFilaDeFiltros) {
  Facturas f;
  f.grilla->setCurrentIndex(f.grilla->model()->index(2, 0));
  EXPECT_EQ(f.ds.texto("FACT_NUMERO"), "00000003");
  f.grilla->mostrar_filtros(true);
  f.grilla->editor_filtro("FACT_NOMCLIENTE")->setText("perez");
  EXPECT_EQ(f.grilla->model()->rowCount(), 1);
  EXPECT_EQ(f.grilla->tabla(false).filas.at(0).at(0).texto, "00000002");
  f.grilla->mostrar_filtros(false);
  EXPECT_EQ(f.grilla->model()->rowCount(), 3) << "hiding the filter row drops its filters";
  // The cancelled invoice shows a ticked box, and exports its stored letter.
  QModelIndex anulado = f.grilla->model()->index(2, 4);
  EXPECT_EQ(f.grilla->model()->data(anulado, Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(f.grilla->tabla(false).filas.at(2).at(4).texto, "S");
}

// A grid that allows sorting keeps the dataset's order until a title is clicked.
TEST(GrillaMenu, ConOrdenPermitidoLasFilasQuedanEnElOrdenDelDataset) {
  Facturas f;
  f.grilla->setSortingEnabled(true);
  f.grilla->show();
  auto numeros = [&] {
    QStringList r;
    for (const auto& fila : f.grilla->tabla(false).filas) r << fila.at(0).texto;
    return r;
  };
  EXPECT_EQ(numeros(), QStringList({"00000001", "00000002", "00000003"}));
  QTest::mouseClick(f.grilla->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(f.grilla->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
  QTest::mouseClick(f.grilla->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(f.grilla->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
  EXPECT_EQ(numeros().first(), "00000003") << "the second click on a title sorts it descending";
}

// A column marked for it shows its whole text as a tooltip when the column cuts it, and none when it fits.
TEST(GrillaMenu, AyudaConElTextoEnteroSoloSiLaColumnaLoCorta) {
  Facturas f;
  f.grilla->modelo()->con_ayuda = {"FACT_NOMCLIENTE"};
  f.grilla->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.grilla.get()));
  const int columna = f.grilla->modelo()->columna("FACT_NOMCLIENTE");
  const QModelIndex celda = f.grilla->model()->index(0, columna);
  f.grilla->setColumnWidth(columna, 60);
  EXPECT_EQ(f.grilla->ayuda_celda(celda), "FERRETERÍA \"EL TORNILLO\" & CÍA");
  // hovering the cell shows it
  const QPoint centro = f.grilla->visualRect(celda).center();
  QHelpEvent e(QEvent::ToolTip, centro, f.grilla->viewport()->mapToGlobal(centro));
  QApplication::sendEvent(f.grilla->viewport(), &e);
  EXPECT_EQ(QToolTip::text(), "FERRETERÍA \"EL TORNILLO\" & CÍA");
  f.grilla->setColumnWidth(columna, 400);
  EXPECT_EQ(f.grilla->ayuda_celda(celda), "") << "the whole text fits";
  f.grilla->setColumnWidth(0, 10);
  EXPECT_EQ(f.grilla->ayuda_celda(f.grilla->model()->index(0, 0)), "") << "a column not marked has none";
  QToolTip::hideText();
}

// Ctrl+F on the grid opens the find dialog; Enter finds the next row holding the text in the chosen column, from
// the top again after the last row, and a text no row holds is told.
TEST(GrillaMenu, DialogoBuscarConCtrlFYEnter) {
  Facturas f;
  kv::test::DialogosGuionados d;
  f.grilla->show();
  f.grilla->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.grilla.get()));
  f.grilla->setFocus();
  f.grilla->setCurrentIndex(f.grilla->model()->index(0, 0));
  QTest::keyClick(f.grilla.get(), Qt::Key_F, Qt::ControlModifier);
  QDialog* buscar = f.grilla->dialogo_buscar();
  ASSERT_NE(buscar, nullptr);
  ASSERT_TRUE(buscar->isVisible());
  auto* texto = buscar->findChild<QLineEdit*>("TextoBuscar");
  auto* columna = buscar->findChild<QComboBox*>("ColumnaBuscar");
  auto* mayusculas = buscar->findChild<QCheckBox*>("MayusculasBuscar");
  ASSERT_TRUE(texto && columna && mayusculas);
  EXPECT_EQ(columna->count(), 6) << "every shown column and all of them";

  auto fila = [&] { return f.grilla->currentIndex().row(); };
  QTest::keyClicks(texto, "perez");
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 1);
  EXPECT_EQ(f.ds.texto("FACT_NUMERO"), "00000002") << "the dataset's cursor follows the row found";

  // In "Número" only: 0000000 is on every row; the next one, then the first again.
  columna->setCurrentIndex(columna->findText("Número"));
  texto->clear();
  QTest::keyClicks(texto, "0000000");
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 2);
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 0);
  // "PEREZ" is not in "Número"
  texto->clear();
  QTest::keyClicks(texto, "PEREZ");
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 0);
  EXPECT_TRUE(d.vio("No se encontró \"PEREZ\".")) << d.textos().join(" | ").toStdString();

  // Any column, case respected: "perez" is not there written so, "PEREZ" is.
  columna->setCurrentIndex(0);
  mayusculas->setChecked(true);
  texto->clear();
  QTest::keyClicks(texto, "perez");
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 0);
  texto->clear();
  QTest::keyClicks(texto, "PEREZ");
  QTest::keyClick(texto, Qt::Key_Return);
  EXPECT_EQ(fila(), 1);
}

// The filter boxes stand over their columns: same left edge and width as the column's cells, with the row header
// shown, after a column is widened or moved, and while the grid is scrolled sideways (a box whose column is out of
// sight is out of sight too).
TEST(GrillaFiltros, CadaCajaDeFiltroQuedaSobreSuColumna) {
  Facturas f;
  QWidget ventana;
  auto* g = new kv::Grilla(&f.ds, "Facturas", "Facturas");
  auto* l = new QVBoxLayout(&ventana);
  l->addWidget(kv::grilla_con_filtros(g, &ventana));
  ventana.resize(420, 260);
  g->verticalHeader()->show();
  ventana.show();
  g->mostrar_filtros(true);
  QCoreApplication::processEvents();
  auto desalineadas = [&] {
    QStringList r;
    const QRect visor(g->viewport()->mapTo(&ventana, QPoint(0, 0)), g->viewport()->size());
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      QLineEdit* e = g->editor_filtro(f.ds.campo(c).nombre);
      const QRect celda(g->viewport()->mapTo(&ventana, QPoint(g->columnViewportPosition(c), 0)),
                        QSize(g->columnWidth(c), 1));
      const QRect caja(e->mapTo(&ventana, QPoint(0, 0)), e->size());
      // What the user sees of the box: the part its strip shows.
      const QRect vista_caja =
          caja & QRect(e->parentWidget()->mapTo(&ventana, QPoint(0, 0)), e->parentWidget()->size());
      if (caja.left() != celda.left() || caja.width() != celda.width() ||
          (vista_caja.width() > 0 && vista_caja.left() < visor.left()))
        r << QStringLiteral("%1: caja %2+%3 (vista %6+%7), columna %4+%5")
                 .arg(f.ds.campo(c).nombre)
                 .arg(caja.left())
                 .arg(caja.width())
                 .arg(celda.left())
                 .arg(celda.width())
                 .arg(vista_caja.left())
                 .arg(vista_caja.width());
    }
    return r.join(" | ").toStdString();
  };
  EXPECT_EQ(desalineadas(), "");
  g->setColumnWidth(1, 260);
  QCoreApplication::processEvents();
  EXPECT_EQ(desalineadas(), "");
  g->horizontalHeader()->moveSection(0, 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(desalineadas(), "");
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  EXPECT_GT(g->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(desalineadas(), "");
}

// The first widths come from the rows; a footer total wider than them widens its column, so that it does not run
// into the next column's total.
TEST(GrillaSumas, UnTotalMasAnchoQueSusFilasEnsanchaSuColumna) {
  kv::ClientDataSet ds{"CLineas"};
  for (const char* n : {"CANT", "IVA"}) {
    kv::Campo c;
    c.nombre = n;
    c.tipo = qMetaTypeId<Decimal>();
    c.decimales = 2;
    ds.definir_campo(c);
  }
  ds.crear();
  for (int i = 0; i < 12; ++i) {
    ds.agregar();
    ds.set_valor("CANT", QVariant::fromValue(Decimal(9000)));
    ds.set_valor("IVA", QVariant::fromValue(Decimal(0)));
    ds.grabar();
  }
  kv::Grilla g(&ds, "Lineas", "Lineas");
  g.sumar("CANT");
  g.sumar("IVA");
  g.resize(600, 300);
  g.show();
  ds.set_orden({"CANT"});  // the rows come back as an opening brings them
  QCoreApplication::processEvents();
  for (const auto& [campo, texto] : {std::pair{"CANT", "108,000.00"}, {"IVA", "0.00"}}) {
    SCOPED_TRACE(campo);
    const QLabel* l = g.findChild<QLabel*>(QStringLiteral("Suma_") + campo);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->text(), texto);
    EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2);
  }
}

// A column that is not text is as wide as the widest value it shows among every row read, wherever that row is:
// a late row past the first twenty, the most negative amount (wider than the largest positive one), the longest text of
// a floating-point number; a hidden column stays hidden.
TEST(GrillaAnchos, CadaColumnaNoTextoTanAnchaComoSuValorMasAncho) {
  kv::ClientDataSet ds{"CLineas"};
  auto campo = [&](const char* nombre, int tipo, int decimales = -1) {
    kv::Campo c;
    c.nombre = nombre;
    c.tipo = tipo;
    c.titulo = "X";
    c.decimales = decimales;
    ds.definir_campo(c);
  };
  campo("ITEM", QMetaType::Int);
  campo("TOTAL", qMetaTypeId<Decimal>(), 2);
  campo("SALDO", qMetaTypeId<Decimal>(), 2);
  campo("CANT", qMetaTypeId<Decimal>(), 0);
  campo("FACTOR", QMetaType::Double);
  campo("FECHA", QMetaType::QDate);
  campo("OCULTO", qMetaTypeId<Decimal>(), 2);
  ds.crear();
  for (int i = 0; i < 40; ++i) {
    ds.agregar();
    ds.set_valor("ITEM", i == 38 ? 1234567 : i + 1);
    // Rounded to the places shown, the largest grows a digit.
    ds.set_valor("TOTAL", QVariant::fromValue(i == 37 ? Decimal::fromRaw(99999999999950) : Decimal(5)));
    ds.set_valor("SALDO", QVariant::fromValue(i == 33 ? Decimal(-8000000) : i == 34 ? Decimal(8000) : Decimal(1)));
    ds.set_valor("CANT", QVariant::fromValue(i == 30 ? Decimal::fromRaw(99995000) : Decimal(2)));
    ds.set_valor("FACTOR", i == 29 ? 0.1234567 : 1000.5);
    ds.set_valor("FECHA", i == 5 ? QVariant() : QVariant(QDate(2026, 12, 1 + i % 28)));
    ds.set_valor("OCULTO", QVariant::fromValue(Decimal(999999999)));
    ds.grabar();
  }
  kv::Grilla g(&ds, "Lineas", "Lineas");
  g.ocultos << "OCULTO";
  g.resize(900, 300);
  g.show();
  ds.set_orden({"ITEM"});  // the rows come back as an opening brings them
  QCoreApplication::processEvents();
  const int margen = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
  QStringList estrechas;
  for (int c = 0; c < g.model()->columnCount(); ++c) {
    if (g.isColumnHidden(c)) continue;
    for (int f = 0; f < g.model()->rowCount(); ++f) {
      const QString t = g.model()->index(f, c).data().toString();
      if (g.fontMetrics().horizontalAdvance(t) + margen > g.columnWidth(c))
        estrechas << QStringLiteral("%1 \"%2\": %3").arg(ds.campo(c).nombre, t).arg(g.columnWidth(c));
    }
  }
  EXPECT_TRUE(estrechas.isEmpty()) << estrechas.join(" | ").toStdString();
  EXPECT_TRUE(g.isColumnHidden(g.modelo()->columna("OCULTO")));
  EXPECT_EQ(g.model()->index(37, 1).data().toString(), "10,000,000,000.00");
  EXPECT_EQ(g.model()->index(30, 3).data().toString(), "10,000");
}

}  // namespace
