#include "app/PolygonEdgeIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <random>

#include "app/tests/TracedSquare.h"

namespace {

poly_node_struct Node(double e, double n) { return poly_node_struct::Make(e, n); }

// A coastline-like polygon of count nodes round (e0, n0): a wavy, noisy ring with some edges of
// constant E or N, a repeated node, an edge a hair's width along E and a spike.
NodeVec DetailedPolygon(std::size_t count, double e0, double n0, double radius, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    NodeVec polygon;
    for (std::size_t i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(count);
        const double r = radius * (1.0 + 0.25 * std::sin(7 * angle) + 0.1 * std::sin(61 * angle) + noise(random));
        polygon.push_back(Node(e0 + r * std::sin(angle), n0 + r * std::cos(angle)));
    }
    polygon[10].E = polygon[9].E;            // constant E
    polygon[20].N = polygon[19].N;           // constant N
    polygon[30] = polygon[29];               // no length
    polygon[40].E = polygon[39].E + 3e-7;    // a hair along E
    polygon[50].E += radius * 0.5;           // a spike
    return polygon;
}

struct Box {
    double minE, maxE, minN, maxN;
};

Box BoxOf(const NodeVec& polygon)
{
    Box box{polygon[0].E, polygon[0].E, polygon[0].N, polygon[0].N};
    for (const poly_node_struct& node : polygon) {
        box.minE = std::min(box.minE, node.E);
        box.maxE = std::max(box.maxE, node.E);
        box.minN = std::min(box.minN, node.N);
        box.maxN = std::max(box.maxN, node.N);
    }
    return box;
}

// Random draws about a polygon: points in its box grown by a margin, its nodes, and
// fractions of one.
struct Draws {
    Draws(const NodeVec& polygon, unsigned seed, double margin) : Draws(BoxOf(polygon), polygon.size(), seed, margin)
    {
    }
    Draws(const Box& box, std::size_t nodes, unsigned seed, double margin)
        : random(seed),
          alongE(box.minE - margin, box.maxE + margin),
          alongN(box.minN - margin, box.maxN + margin),
          anyNode(0, nodes - 1)
    {
    }
    poly_node_struct Point() { return Node(alongE(random), alongN(random)); }
    std::size_t NodeIndex() { return anyNode(random); }
    double Fraction() { return unit(random); }

    std::mt19937 random;
    std::uniform_real_distribution<double> alongE;
    std::uniform_real_distribution<double> alongN;
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    std::uniform_int_distribution<std::size_t> anyNode;
};

void ExpectSameAnswers(const NodeVec& polygon, unsigned seed, int queries)
{
    const Utils::PolygonEdgeIndex index(polygon);
    Draws draws(polygon, seed, 1000);
    const double lengths[] = {0.05, 0.5, 6.25, 25.0, 300.0, 5000.0, 1e7};
    int crossings[3] = {0, 0, 0};
    int places[128] = {};
    poly_node_struct scratch;
    for (int k = 0; k < queries; ++k) {
        poly_node_struct a = draws.Point();
        const std::size_t i = draws.NodeIndex();
        const poly_node_struct& c = polygon[i];
        const poly_node_struct& d = polygon[(i + 1) % polygon.size()];
        switch (k % 8) {
        case 0: a = c; break;                                                         // from a node
        case 1: a = Node(c.E + (d.E - c.E) * 0.5, c.N + (d.N - c.N) * 0.5); break;  // from an edge's middle
        case 2: a = Node(c.E, a.N); break;                                           // a node's E
        case 3: a = Node(a.E, c.N); break;                                           // a node's N
        default: break;
        }
        const double length = lengths[k % 7];
        const double bearing = (k % 5 == 0) ? (k % 3) * M_PI / 2 : draws.Fraction() * 2 * M_PI;
        poly_node_struct b = Node(a.E + length * std::sin(bearing), a.N + length * std::cos(bearing));
        if (k % 11 == 0)
            b = Node(a.E, a.N + length);  // constant E
        if (k % 13 == 0 && (d.E != c.E || d.N != c.N))
            b = Node(a.E + (d.E - c.E) * 3, a.N + (d.N - c.N) * 3);  // along an edge
        const int expected = Utils::SegmentCrossesPolygon(a, b, scratch, polygon);
        ASSERT_EQ(index.SegmentCrosses(a, b, scratch), expected)
            << "segment " << k << std::setprecision(17) << " (" << a.E << ", " << a.N << ") to (" << b.E << ", "
            << b.N << ")";
        ++crossings[expected];
        const char place = Utils::PointInPolygon(a, polygon);
        ASSERT_EQ(index.PointIn(a), place)
            << "point " << k << std::setprecision(17) << " (" << a.E << ", " << a.N << ")";
        ++places[static_cast<unsigned char>(place) & 127];
    }
    // Every answer was met, so the table tried what it meant to.
    EXPECT_GT(crossings[0], 0);
    EXPECT_GT(crossings[1], 0);
    EXPECT_GT(crossings[2], 0);
    for (const char place : {'v', 'e', 'i', 'o'})
        EXPECT_GT(places[static_cast<int>(place)], 0) << place;
}

// The traced square well away from the origin.
NodeVec TracedSquare(int count) { return TestSupport::TracedSquare(count, 500000.0, 6600000.0); }

// A comb: a southern side of teeth whose nodes share a few N, some of them the snap or a hair
// more or less apart, so that bands are bounded right at edges' ends and within the snap of them.
NodeVec Comb(int teeth)
{
    const double levels[] = {0.0, 40.0, 1e-8, 40.0 + 1e-8, -0.99e-8, 0.0, 25.0, 1.01e-8, 40.0 - 0.5e-8, 12.5};
    NodeVec polygon;
    for (int i = 0; i < teeth; ++i)
        polygon.push_back(Node(500000.0 + 7.0 * i, 1000.0 + levels[i % std::size(levels)]));
    polygon.push_back(Node(500000.0 + 7.0 * teeth, 11000.0));
    polygon.push_back(Node(500000.0, 11000.0));
    return polygon;
}

// Points on and next to the polygon's nodes and edges, at nodes' N (where bands are bounded)
// and at the snap's distance from them, and anywhere: the place is PointInPolygon's.
void ExpectSamePlaces(const NodeVec& polygon, unsigned seed, int queries)
{
    const Utils::PolygonEdgeIndex index(polygon);
    Draws draws(polygon, seed, 100);
    // About the snap of 1e-8, either side of it, and well clear.
    const double offsets[] = {0.0, 1e-8, -1e-8, 0.99e-8, -0.99e-8, 1.01e-8, -1.01e-8, 1e-7, -1e-7, 0.01, -3.0};
    const auto nudge = [&](double value) {
        const double offset = offsets[draws.random() % std::size(offsets)];
        return draws.random() % 4 == 0 ? std::nextafter(value + offset, offset < 0 ? -HUGE_VAL : HUGE_VAL)
                                       : value + offset;
    };
    int places[128] = {};
    for (int k = 0; k < queries; ++k) {
        const std::size_t i = draws.NodeIndex();
        const poly_node_struct& c = polygon[i];
        const poly_node_struct& d = polygon[(i + 1) % polygon.size()];
        const poly_node_struct& far = polygon[draws.NodeIndex()];
        const double t = draws.Fraction();
        poly_node_struct q = draws.Point();
        switch (k % 10) {
        case 0: q = c; break;                                                      // a node
        case 1: q = Node(nudge(c.E), nudge(c.N)); break;                           // next to a node
        case 2: q = Node(c.E + (d.E - c.E) * t, c.N + (d.N - c.N) * t); break;     // on an edge
        case 3: q = Node(nudge(c.E + (d.E - c.E) * t), c.N + (d.N - c.N) * t); break;  // next to one
        case 4: q = Node(q.E, c.N); break;                                         // a node's N
        case 5: q = Node(far.E, nudge(c.N)); break;                                // another's E, by a node's N
        case 6: q = Node(nudge(far.E), c.N); break;
        case 7: q = Node(c.E + (d.E - c.E) * t, nudge(far.N)); break;
        case 8: q = Node(c.E + (d.E - c.E) * 0.5, c.N + (d.N - c.N) * 0.5); break;  // an edge's middle
        default: break;
        }
        const char place = Utils::PointInPolygon(q, polygon);
        ASSERT_EQ(index.PointIn(q), place)
            << "point " << k << std::setprecision(17) << " (" << q.E << ", " << q.N << ")";
        ++places[static_cast<unsigned char>(place) & 127];
    }
    for (const char place : {'v', 'e', 'i', 'o'})
        EXPECT_GT(places[static_cast<int>(place)], 0) << place;
}

// Segments from next to an edge's line, at and past its ends, by the distances the tests'
// tolerances reach and a little more or less, along it, across it, along E and along N (the
// front of a swath and a sail line's ray), short and long: what they cross is what every
// edge tried finds.
void ExpectSameGrazingAnswers(const NodeVec& polygon, unsigned seed, int queries)
{
    const Utils::PolygonEdgeIndex index(polygon);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> anyNode(0, polygon.size() - 1);
    const double along[] = {0.0, 0.5, 1.0, -1e-7, 1.0 + 1e-7, -1e-5, 1.0 + 1e-5, -0.01, 1.01};
    const double aside[] = {0.0, 1e-9, -1e-9, 1e-7, -1e-7, 2e-6, -2e-6, 1e-4, -1e-4, 0.01, -0.3};
    const double lengths[] = {0.2, 6.25, 600.0, 1e7};
    int crossings[3] = {0, 0, 0};
    poly_node_struct scratch;
    for (int k = 0; k < queries; ++k) {
        const std::size_t i = anyNode(random);
        const poly_node_struct& c = polygon[i];
        const poly_node_struct& d = polygon[(i + 1) % polygon.size()];
        const double length = std::hypot(d.E - c.E, d.N - c.N);
        if (!(length > 0.0))
            continue;
        const double uE = (d.E - c.E) / length, uN = (d.N - c.N) / length;
        const double t = along[random() % std::size(along)];
        const double h = aside[random() % std::size(aside)] + (random() % 3 == 0 ? 0.5 / length : 0.0);
        const poly_node_struct a = Node(c.E + t * (d.E - c.E) + h * uN, c.N + t * (d.N - c.N) - h * uE);
        const double span = lengths[random() % std::size(lengths)];
        double dE = 0.0, dN = 0.0;
        switch (random() % 6) {
        case 0: dE = uE, dN = uN; break;     // along the edge
        case 1: dE = -uE, dN = -uN; break;   // back along it
        case 2: dE = uN, dN = -uE; break;    // across it
        case 3: dE = 1.0; break;             // along E
        case 4: dN = 1.0; break;             // along N
        default: dE = 1e-9, dN = 1.0; break; // a hair off N
        }
        const poly_node_struct b = Node(a.E + span * dE, a.N + span * dN);
        const int expected = Utils::SegmentCrossesPolygon(a, b, scratch, polygon);
        ASSERT_EQ(index.SegmentCrosses(a, b, scratch), expected)
            << "segment " << k << std::setprecision(17) << " (" << a.E << ", " << a.N << ") to (" << b.E << ", "
            << b.N << ")";
        ++crossings[expected];
    }
    EXPECT_GT(crossings[0], 0);
    EXPECT_GT(crossings[1], 0);
    EXPECT_GT(crossings[2], 0);
}

}  // namespace

TEST(PolygonEdgeIndexTest, SegmentsGrazingEdgesAnswerAsEveryEdgeTried)
{
    ExpectSameGrazingAnswers(TracedSquare(10000), 13, 3000);
    ExpectSameGrazingAnswers(DetailedPolygon(3000, 0.0, 0.0, 150.0, 3), 14, 10000);
    ExpectSameGrazingAnswers(DetailedPolygon(2000, 1968500.0, 19685000.0, 65000.0, 5), 15, 20000);
    ExpectSameGrazingAnswers(Comb(2000), 16, 10000);
}

TEST(PolygonEdgeIndexTest, AnswersAsEveryEdgeTriedOnADetailedPolygon)
{
    ExpectSameAnswers(DetailedPolygon(10000, 500000.0, 6600000.0, 20000.0, 1), 2, 6000);
}

TEST(PolygonEdgeIndexTest, AnswersAsEveryEdgeTriedNearTheOriginAndInFeet)
{
    ExpectSameAnswers(DetailedPolygon(3000, 0.0, 0.0, 150.0, 3), 4, 20000);
    ExpectSameAnswers(DetailedPolygon(2000, 1968500.0, 19685000.0, 65000.0, 5), 6, 20000);
}

TEST(PolygonEdgeIndexTest, SmallPolygonsAndEmptyOnesAnswerAsBefore)
{
    const NodeVec square = {Node(0, 0), Node(0, 10), Node(10, 10), Node(10, 0)};
    const Utils::PolygonEdgeIndex index(square);
    poly_node_struct p;
    EXPECT_EQ(index.SegmentCrosses(Node(-5, 5), Node(5, 5), p), 2);
    EXPECT_EQ(index.SegmentCrosses(Node(10, 10), Node(15, 15), p), 1);
    EXPECT_EQ(index.SegmentCrosses(Node(20, 20), Node(30, 20), p), 0);
    EXPECT_EQ(index.PointIn(Node(5, 5)), 'i');
    EXPECT_EQ(index.PointIn(Node(0, 0)), 'v');
    EXPECT_EQ(index.PointIn(Node(0, 5)), 'e');
    EXPECT_EQ(index.PointIn(Node(50, 5)), 'o');
    const Utils::PolygonEdgeIndex empty;
    EXPECT_EQ(empty.SegmentCrosses(Node(2, 2), Node(3, 3), p), 0);
    EXPECT_EQ(empty.PointIn(Node(2, 2)), 'o');
}

// The flat-triangle test meets an edge of about no length, and an edge a hair's width along E,
// from far along a segment on its line: such edges are tried wherever they lie.
TEST(PolygonEdgeIndexTest, EdgesOfNoLengthOrAHairsWidthAreMetFromFarAlongTheLine)
{
    NodeVec ring;
    for (int i = 0; i < 40; ++i) {
        const double angle = 2 * M_PI * i / 40;
        ring.push_back(Node(500000.0 + 1000.0 * std::sin(angle), 6600000.0 + 1000.0 * std::cos(angle)));
    }
    NodeVec repeated = ring;
    repeated.insert(repeated.begin() + 6, repeated[5]);
    NodeVec hair = ring;
    hair[11] = Node(hair[10].E + 2e-10, hair[10].N + 40.0);
    struct Case {
        const char* name;
        const NodeVec& polygon;
        poly_node_struct a, b;
    };
    const double far = 5000.0;
    const Case cases[] = {
        {"repeated node, segment of its N", repeated, Node(repeated[5].E + far, repeated[5].N),
         Node(repeated[5].E + far + 25.0, repeated[5].N)},
        {"hair edge, segment of constant E", hair, Node(hair[10].E + 1e-10, hair[10].N + far),
         Node(hair[10].E + 1e-10, hair[10].N + far + 25.0)},
    };
    for (const Case& c : cases) {
        poly_node_struct p;
        const int expected = Utils::SegmentCrossesPolygon(c.a, c.b, p, c.polygon);
        EXPECT_EQ(expected, 1) << c.name;  // so the case tries what it means to
        EXPECT_EQ(Utils::PolygonEdgeIndex(c.polygon).SegmentCrosses(c.a, c.b, p), expected) << c.name;
    }
}

TEST(PolygonEdgeIndexTest, PointsOnAndBesideNodesAndEdgesArePlacedAsAgainstEveryEdge)
{
    ExpectSamePlaces(DetailedPolygon(10000, 500000.0, 6600000.0, 20000.0, 1), 7, 60000);
    ExpectSamePlaces(DetailedPolygon(3000, 0.0, 0.0, 150.0, 3), 8, 30000);
    ExpectSamePlaces(DetailedPolygon(2000, 1968500.0, 19685000.0, 65000.0, 5), 9, 30000);
    ExpectSamePlaces(TracedSquare(10000), 10, 60000);
    ExpectSamePlaces(TracedSquare(3000), 11, 30000);
    ExpectSamePlaces(Comb(2000), 12, 30000);
}

// The bands end at the southern and northern nodes, the cells a little beyond them: points by
// those nodes, just inside and outside that margin, and along the lowest and highest N.
TEST(PolygonEdgeIndexTest, PointsByTheSouthernAndNorthernNodesArePlacedAsAgainstEveryEdge)
{
    const double offsets[] = {0.0, 1e-9, -1e-9, 1e-8, -1e-8, 2e-8, -2e-8, 1e-7, -1e-7, 1e-6, -1e-6, 1e-3, -1e-3};
    for (const NodeVec& polygon : {TracedSquare(10000), DetailedPolygon(10000, 500000.0, 6600000.0, 20000.0, 1),
                                   DetailedPolygon(3000, 0.0, 0.0, 150.0, 3)}) {
        const Utils::PolygonEdgeIndex index(polygon);
        const auto [lowest, highest] = std::minmax_element(
            polygon.begin(), polygon.end(), [](const auto& a, const auto& b) { return a.N < b.N; });
        const Box box = BoxOf(polygon);
        for (const poly_node_struct* node : {&*lowest, &*highest}) {
            for (const double dN : offsets) {
                for (const double e : {node->E, node->E + 1e-8, node->E - 1e-3, box.minE, 0.5 * (box.minE + box.maxE)}) {
                    const poly_node_struct q = Node(e, node->N + dN);
                    EXPECT_EQ(index.PointIn(q), Utils::PointInPolygon(q, polygon))
                        << std::setprecision(17) << "(" << q.E << ", " << q.N << ")";
                }
            }
        }
    }
}

// An index reads the nodes where they lie: what it was made for is told by a snapshot, which
// no longer matches once a list's first, middle or last node changes, its size, or its place.
TEST(PolygonEdgeIndexTest, ASnapshotTellsNodesChangedOrMoved)
{
    const NodeVec ring = TracedSquare(100);
    NodeVec list = ring;
    const Utils::NodesSnapshot snapshot(list);
    EXPECT_TRUE(snapshot.Matches(list));
    const NodeVec elsewhere = list;
    EXPECT_FALSE(snapshot.Matches(elsewhere));
    struct Case {
        const char* name;
        std::size_t node;
        double dE, dN;
    };
    for (const Case& c : {Case{"first E", 0, 1e-9, 0.0}, Case{"middle N", 50, 0.0, -1e-9},
                          Case{"last E", 99, 0.5, 0.0}, Case{"another node", 7, 3.0, 3.0}}) {
        list = ring;
        list[c.node].E += c.dE;
        list[c.node].N += c.dN;
        EXPECT_EQ(snapshot.Matches(list), c.node == 7) << c.name;
    }
    list = ring;
    list.pop_back();
    EXPECT_FALSE(snapshot.Matches(list));
}
