/*
 * Checks the lattice model on lattices small enough to work out by hand. Constructing a model
 * already runs the fit and fills the caller's three tables and the error list; the tests then read
 * its nodes or call its single steps. They cover the node numbering, the interpolation weights,
 * the smoothness matrix, the fitted offsets, the table layout and the text dump. Tables and error
 * lists are filled with marker values where a test must see whether they were written.
 */
#include "lr_model.h"

#include <Eigen/Dense>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <math.h>
#include <sys/stat.h>

#include <random>

namespace {

// A cube of size x size x size entries. Tests pass -1 as the value where they must tell an
// untouched entry from a fitted one.
clut_table_d Table(int size, double value = 0.0)
{
    const size_t s = static_cast<size_t>(size);
    return clut_table_d(s, clut_colors(s, std::vector<double>(s, value)));
}

/* Every node of an M-interval lattice, plus some points between them. */
clut_colors LatticePoints(int divisions, int extra, unsigned seed)
{
    clut_colors points;
    // Red runs fastest and blue slowest, so the points come in the order of the node indices: with
    // 4 intervals, point r + 5 g + 25 b lies on the node of that index.
    for (int b = 0; b <= divisions; ++b)
        for (int g = 0; g <= divisions; ++g)
            for (int r = 0; r <= divisions; ++r)
                points.push_back({double(r) / divisions, double(g) / divisions, double(b) / divisions});
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int i = 0; i < extra; ++i)
        points.push_back({value(generator), value(generator), value(generator)});
    return points;
}

/* A trained model of M intervals on identity pairs, for the operations that read it. */
struct SmallModel {
    explicit SmallModel(int divisions)
        : points(LatticePoints(divisions, 0, 1)), t0(Table(divisions + 1)), t1(Table(divisions + 1)),
          t2(Table(divisions + 1)),
          model(3, divisions, points, points, 0.001, t0, t1, t2, errors, divisions + 1, int(points.size()))
    {
    }
    // The order of these members matters. C++ initialises them in the order of declaration, and
    // the model's constructor reads the points and writes the tables and errors, so all of them
    // must exist before it.
    clut_colors points;
    clut_table_d t0, t1, t2;
    std::vector<double> errors;
    lr_model model;
};

} // namespace

TEST(LatticeModel, IndexAndCoordinatesAreInverse)
{
    SmallModel small(4);
    const lr_model &m = small.model;
    EXPECT_EQ(m.dims, 3);
    EXPECT_EQ(m.divisions, 4);
    EXPECT_DOUBLE_EQ(m.cell_size, 0.25);
    EXPECT_EQ(m.node_count, 125);
    std::vector<int> coords;
    for (int n = 0; n < m.node_count; ++n) {
        m.indx_to_coords(n, coords);
        ASSERT_EQ(coords.size(), 3u);
        EXPECT_EQ(m.coords_to_indx(coords), n);
        EXPECT_EQ(m.coords_to_indx(coords, 3), n);
        /* Element 0 is the most significant coordinate (input component 2). */
        EXPECT_EQ(coords[2] + 5 * coords[1] + 25 * coords[0], n);
    }
    // The second argument limits how many coordinates count: 2 * 5 + 3 = 13, and the 4 is ignored.
    // With all three the index would be 2 * 25 + 3 * 5 + 4 = 69.
    EXPECT_EQ(m.coords_to_indx({2, 3, 4}, 2), 13);
}

TEST(LatticeModel, WeightsOfCellsAndLatticePlanes)
{
    SmallModel small(4);
    const lr_model &m = small.model;

    /* On node 2 of axis 0 (x = 0.5): the cell from node 1 to node 2, node 1 with weight 0. */
    const std::map<int, double> onPlane = m.get_weights({0.5, 0.1, 0.1});
    // All 2^3 corners are in the map, those with weight 0 too, so callers can rely on eight
    // entries even on a lattice plane.
    ASSERT_EQ(onPlane.size(), 8u);
    // The weights are summed per plane of input component 0, whose coordinate is c[2] because the
    // coordinates are stored with component 2 first.
    double atNode1 = 0.0, atNode2 = 0.0;
    for (const auto &entry : onPlane) {
        std::vector<int> c;
        m.indx_to_coords(entry.first, c);
        (c[2] == 1 ? atNode1 : atNode2) += entry.second;
        EXPECT_TRUE(c[2] == 1 || c[2] == 2);
    }
    EXPECT_DOUBLE_EQ(atNode1, 0.0);
    EXPECT_DOUBLE_EQ(atNode2, 1.0);

    /* At 0 the cell runs from node 0 to node 1. */
    const std::map<int, double> origin = m.get_weights({0.0, 0.0, 0.0});
    ASSERT_EQ(origin.size(), 8u);
    EXPECT_DOUBLE_EQ(origin.at(0), 1.0);
    // The map is ordered by node index, so its last key is the corner opposite node 0, at (1, 1,
    // 1): index 31.
    EXPECT_EQ(origin.rbegin()->first, 1 + 5 + 25);

    /* The centre of a cell gives 2^-3 to each corner. */
    for (const auto &entry : m.get_weights({0.375, 0.625, 0.125}))
        EXPECT_DOUBLE_EQ(entry.second, 0.125);

    std::mt19937 generator(3);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    // The weights of a point inside the cube are a partition of one: they sum to 1 and none is
    // negative. The small negative bound only leaves room for rounding.
    for (int i = 0; i < 200; ++i) {
        double sum = 0.0;
        for (const auto &entry : m.get_weights({value(generator), value(generator), value(generator)})) {
            EXPECT_GE(entry.second, -1e-15);
            sum += entry.second;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    /* A point outside the cube takes the border cell; a NaN gives NaN weights, no crash. */
    EXPECT_EQ(m.get_weights({1.5, 0.5, 0.5}).size(), 8u);
    EXPECT_TRUE(isnan(m.get_weights({NAN, 0.5, 0.5}).begin()->second));
    EXPECT_TRUE(m.get_weights({0.5}).empty());
}

TEST(LatticeModel, SmoothnessMatrixOfTwoIntervals)
{
    SmallModel small(2);
    const lr_model &m = small.model;
    // A sparse matrix made from its sizes alone holds no entries and counts as zero. That start is
    // needed because the call adds to the matrix, as the end of this test shows.
    Eigen::SparseMatrix<double> s(m.node_count, m.node_count);
    m.init_adj_lattice_points(s);
    const Eigen::MatrixXd actual(s);

    /* Every one of the 9 lines per axis adds the outer product of (1, -2, 1) on its nodes. */
    Eigen::MatrixXd expected = Eigen::MatrixXd::Zero(27, 27);
    const double stencil[3] = {1, -2, 1};
    // The strides are the index distances between neighbours along the three axes: 1 for c[2], 3
    // for c[1] and 9 for c[0].
    for (int stride : {1, 3, 9})
        for (int node = 0; node < 27; ++node) {
            std::vector<int> c;
            m.indx_to_coords(node, c);
            const int along = stride == 1 ? c[2] : (stride == 3 ? c[1] : c[0]);
            if (along != 1)
                continue;
            // Only a node with a neighbour on both sides gets here, so node - stride and node +
            // stride stay within the 27 nodes. It adds -2 * -2 = 4 to its own diagonal entry per
            // axis, which makes 12 for the centre node.
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    expected(node + (a - 1) * stride, node + (b - 1) * stride) += stencil[a] * stencil[b];
        }
    EXPECT_EQ((actual - expected).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(actual(13, 13), 12.0); /* the centre node is interior along all three axes */
    EXPECT_EQ(actual(0, 0), 3.0);    /* a corner ends one line per axis */

    /* x' S x is the sum of the squared second differences. */
    const Eigen::VectorXd x = Eigen::VectorXd::Random(27);
    // This checks the meaning of the matrix apart from its entries: as a sum of squares the
    // penalty cannot be negative, and it is zero where the node values have no second difference
    // along any axis.
    double squares = 0.0;
    for (int stride : {1, 3, 9})
        for (int node = 0; node < 27; ++node) {
            std::vector<int> c;
            m.indx_to_coords(node, c);
            const int along = stride == 1 ? c[2] : (stride == 3 ? c[1] : c[0]);
            if (along == 1) {
                const double d = x[node - stride] - 2 * x[node] + x[node + stride];
                squares += d * d;
            }
        }
    EXPECT_NEAR(x.dot(actual * x), squares, 1e-12);

    /* The matrix is added to what S holds. */
    m.init_adj_lattice_points(s);
    EXPECT_EQ(Eigen::MatrixXd(s)(13, 13), 24.0);
}

// Offsets linear in each component have no second differences along the axes and are reproduced
// exactly by the interpolation between nodes. Data and smoothness terms can therefore both reach
// zero, and the fit must be exact even with lambda 1.
TEST(LatticeModel, ReproducesOffsetsLinearInEachComponent)
{
    const int divisions = 4;
    const clut_colors inputs = LatticePoints(divisions, 50, 5);
    clut_colors targets = inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
        for (int k = 0; k < 3; ++k) /* offsets linear in each component */
            targets[i][k] += 0.1 * inputs[i][0] - 0.05 * inputs[i][1] * inputs[i][2] + 0.02 * (k + 1);
    clut_table_d t0 = Table(5, -1), t1 = Table(5, -1), t2 = Table(5, -1);
    std::vector<double> errors = {42.0};
    // The last argument sets the length of the error list: 10 entries afterwards, although 175
    // pairs are fitted, and the 42 from before is gone.
    const lr_model model(3, divisions, inputs, targets, 1.0, t0, t1, t2, errors, 5, 10);

    ASSERT_EQ(errors.size(), 10u);
    for (double e : errors)
        EXPECT_NEAR(e, 0.0, 1e-10);
    const clut_table_d *tables[3] = {&t0, &t1, &t2};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                for (int g = 0; g < 5; ++g) {
                    /* [i][j][g]: component 0 index i, component 2 index j, component 1 index g. */
                    const double expected = 0.1 * i / 4.0 - 0.05 * (g / 4.0) * (j / 4.0) + 0.02 * (k + 1);
                    // The tables hold target minus input, not the target. For i = j = g = 4 and k
                    // = 0 the entry is 0.1 - 0.05 + 0.02 = 0.07, without the 1.0 of the input
                    // itself.
                    EXPECT_NEAR((*tables[k])[i][j][g], expected, 1e-10);
                }
    /* The model keeps the values of the last channel. */
    EXPECT_NEAR(model.predict({0.3, 0.6, 0.9}), 0.1 * 0.3 - 0.05 * 0.6 * 0.9 + 0.06, 1e-10);
    // Each row is the expected value followed by the three coordinates. The model gives 0.06 +
    // 0.05 = 0.11 at (0.5, 0, 0), so the errors are 0 and 1.06 - 0.11 = 0.95, with 0.95^2 = 0.9025
    // averaged over two rows.
    EXPECT_NEAR(model.get_rmse({{0.06 + 0.1 * 0.5, 0.5, 0.0, 0.0}, {1.0 + 0.06, 0.5, 0.0, 0.0}}), sqrt(0.5 * 0.9025),
                1e-10);
}

TEST(LatticeModel, TrainingWeightsAndTheirLists)
{
    SmallModel small(2);
    const lr_model &m = small.model;
    // The first point is the centre of the cell at the origin, the second lies on lattice planes
    // along every axis. Both must list eight nodes.
    const clut_colors points = {{0.25, 0.25, 0.25}, {1.0, 0.5, 0.0}};
    std::vector<std::map<int, double>> weights;
    std::vector<std::vector<int>> pointNodes, nodePoints;
    Eigen::SparseMatrix<double> w;
    m.make_training_weights_and_adj(points, weights, pointNodes, nodePoints, w);
    ASSERT_EQ(weights.size(), 2u);
    ASSERT_EQ(pointNodes.size(), 2u);
    // There is one list per node, so a node index can be used directly, even for nodes that no
    // point touches.
    ASSERT_EQ(nodePoints.size(), 27u);
    EXPECT_EQ(w.rows(), 27);
    EXPECT_EQ(w.cols(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pointNodes[i].size(), 8u);
        for (int node : pointNodes[i]) {
            // The same weight is read from the matrix and from the point's map. coeff gives 0 for
            // an entry that is not stored, so corners with weight 0 agree either way.
            EXPECT_DOUBLE_EQ(w.coeff(node, i), weights[i].at(node));
            EXPECT_NE(std::find(nodePoints[node].begin(), nodePoints[node].end(), i), nodePoints[node].end());
        }
    }
    EXPECT_DOUBLE_EQ(w.coeff(0, 0), 0.125);
}

TEST(LatticeModel, TablesTakeTheLayoutRedBlueGreen)
{
    SmallModel small(2);
    lr_model &m = small.model;
    // Giving each node its own index as value makes every table entry show which node it was taken
    // from.
    for (int n = 0; n < m.node_count; ++n)
        m.node_values[n] = n;
    clut_table_d table = Table(3, -1.0);
    m.write_to_disk1(table, 3);
    EXPECT_EQ(table[1][0][0], m.coords_to_indx({0, 0, 1})); /* (1, 0, 0) */
    EXPECT_EQ(table[0][0][1], m.coords_to_indx({0, 1, 0})); /* (0, 1, 0) */
    EXPECT_EQ(table[0][1][0], m.coords_to_indx({1, 0, 0})); /* (0, 0, 1) */
    // Red 2, blue 1 and green 0 give 2 + 3 * 0 + 9 * 1 = 11, as the table is indexed red, blue,
    // green while the node index counts red, green, blue.
    EXPECT_EQ(table[2][1][0], 2 + 9);
    clut_table_d small2 = Table(2, -1.0);
    m.write_to_disk1(small2, 3); /* a table smaller than the size is left alone */
    EXPECT_EQ(small2[1][1][1], -1.0);
}

TEST(LatticeModel, TextDumpOfATable)
{
    SmallModel small(1);
    clut_table_d table = Table(2);
    // The three values are placed to show the order of the dump: blocks follow the first index,
    // lines the third, and the values within a line the second. So table[0][1][0] stands beside
    // table[0][0][0], and table[1][0][1] starts the second line of the second block.
    table[0][0][0] = 1;
    table[0][1][0] = 2.5;
    table[1][0][1] = -0.125;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("table.txt");
    EXPECT_TRUE(small.model.write_to_disk2(path.toUtf8().constData(), table, 2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "{\n"
                                            "    {\n"
                                            "        {\n"
                                            "            {1.000000,2.500000,},\n"
                                            "            {0.000000,0.000000,},\n"
                                            "        },\n"
                                            "        {\n"
                                            "            {0.000000,0.000000,},\n"
                                            "            {-0.125000,0.000000,},\n"
                                            "        },\n"
                                            "    },\n"
                                            "}\n");
    /* A file that cannot be created, a folder or a pipe: nothing is written, and the call says so. */
    EXPECT_FALSE(small.model.write_to_disk2(dir.filePath("missing/table.txt").toUtf8().constData(), table, 2));
    EXPECT_FALSE(small.model.write_to_disk2(dir.path().toUtf8().constData(), table, 2));
    // Kept in a variable because constData points into the byte array and is used in several calls
    // below.
    const QByteArray pipe = dir.filePath("pipe").toUtf8();
    // Opening a pipe for writing normally blocks until a reader appears, and there is none here.
    // The call has to return false and not hang.
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(small.model.write_to_disk2(pipe.constData(), table, 2));
    struct stat kept;
    // The refused pipe must still be there as a pipe, neither removed nor replaced by a regular
    // file.
    EXPECT_TRUE(stat(pipe.constData(), &kept) == 0 && S_ISFIFO(kept.st_mode));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/table.txt")));
}

TEST(LatticeModel, UnusableArgumentsLeaveTablesAndGiveNaNNodes)
{
    // All models below share these tables and the error list, so the checks at the end hold for
    // every one of them.
    clut_table_d t0 = Table(3, -1), t1 = Table(3, -1), t2 = Table(3, -1);
    std::vector<double> errors = {5.0};
    const lr_model empty(3, 2, {}, {}, 0.001, t0, t1, t2, errors, 3, 0);
    // NaN marks a model without a fit. Zero would not do, since identity pairs rightly give
    // offsets of 0.
    EXPECT_TRUE(isnan(empty.node_values[0]));
    EXPECT_EQ(t0[0][0][0], -1.0);
    EXPECT_EQ(errors, (std::vector<double>{5.0}));
    const lr_model shortRows(3, 2, {{0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.001, t0, t1, t2, errors, 3, 1);
    EXPECT_TRUE(isnan(shortRows.node_values[0]));
    const lr_model noLattice(3, 0, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.001, t0, t1, t2, errors, 3, 1);
    // Without intervals there are no nodes at all, so the count is checked here and no node value
    // is read.
    EXPECT_EQ(noLattice.node_count, 0);
    EXPECT_EQ(t0[0][0][0], -1.0);
    /* Beyond the board's 27 points per axis there is no lattice; lambda beyond 1000 fits nothing. */
    const lr_model tooLarge(3, 27, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.001, t0, t1, t2, errors, 3, 1);
    // 27 intervals would need 28 nodes per axis, one more than the limit.
    EXPECT_EQ(tooLarge.node_count, 0);
    const lr_model tooSmooth(3, 2, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 1000.5, t0, t1, t2, errors, 3, 1);
    EXPECT_TRUE(isnan(tooSmooth.node_values[0]));
    EXPECT_EQ(t0[0][0][0], -1.0);
    EXPECT_EQ(errors, (std::vector<double>{5.0}));
}
