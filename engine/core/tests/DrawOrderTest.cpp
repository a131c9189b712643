/*
 * Checks the order in which visible shapes are drawn for a camera at the origin. The helpers build
 * triangles at chosen depths with a texture and optional properties, run them through
 * OrderVisibleSetForDrawing and hand back the result as plain pointers to compare. Shapes whose
 * picture does not depend on order may be regrouped by texture and sorted by distance; the others
 * act as fixed barriers. The NiRefPtr variables in the tests keep the shapes alive while the raw
 * pointers are compared.
 */
#include "engine/core/scene/culling/DrawOrder.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A triangle at the depth (along +x from the camera at the origin) with the base texture (none
// for null) and whatever the property step attaches; its state built.
NiRefPtr<NiTriShape> DoShape(float fDepth, NiTexture* pkTexture, const std::function<void(NiTriShape&)>& kMore = {})
{
    NiRefPtr<NiTriShape> spShape = GeomMakeTriangle(NiPoint3(fDepth, 0, 0), 1.0f);
    if (pkTexture != nullptr)
    {
        NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty;
        spTexturing->SetBaseTexture(pkTexture);
        spShape->AttachProperty(spTexturing.get());
    }
    if (kMore)
        kMore(*spShape);
    // Updating comes after the properties are attached, because a shape without a built property
    // state is not order free and would stay where it is instead of being sorted.
    spShape->Update(0.0f);
    spShape->UpdateProperties();
    return spShape;
}

// The list must not be empty, since its first shape also serves as the stale entry in the output.
std::vector<NiGeometry*> DoOrder(const std::vector<NiTriShape*>& kShapes)
{
    NiRefPtr<NiCamera> spCamera = new NiCamera;
    NiVisibleSet kIn, kOut;
    for (NiTriShape* pkShape : kShapes)
        kIn.Add(pkShape);
    kOut.Add(kShapes.front()); // left over from a frame before: emptied first
    OrderVisibleSetForDrawing(kIn, *spCamera, kOut);
    std::vector<NiGeometry*> kOrder;
    for (uint32_t i = 0; i < kOut.GetCount(); ++i)
        kOrder.push_back(kOut.GetAt(i));
    return kOrder;
}

void DoBlend(NiTriShape& rkShape)
{
    NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    rkShape.AttachProperty(spAlpha.get());
}
} // namespace

TEST(DrawOrderTest, OpaqueGeometryIsGroupedByTextureAndDrawnNearestFirstWithinAGroup)
{
    GeomLoaderScope kScope;
    NiRefPtr<NiSourceTexture> spCloth = NiSourceTexture::CreateFromFile("cloth.tga");
    NiRefPtr<NiSourceTexture> spSkin = NiSourceTexture::CreateFromFile("skin.tga");
    // The input mixes textures and depths: sorting by distance alone would give skin 10, cloth 20,
    // skin 40, cloth 50, which splits both groups and fails the test.
    NiRefPtr<NiTriShape> spFarCloth = DoShape(50, spCloth.get());
    NiRefPtr<NiTriShape> spNearSkin = DoShape(10, spSkin.get());
    NiRefPtr<NiTriShape> spNearCloth = DoShape(20, spCloth.get());
    NiRefPtr<NiTriShape> spFarSkin = DoShape(40, spSkin.get());
    const std::vector<NiGeometry*> kOrder =
        DoOrder({spFarCloth.get(), spNearSkin.get(), spNearCloth.get(), spFarSkin.get()});
    ASSERT_EQ(kOrder.size(), 4u);
    // Two groups of two, whichever texture comes first; nearest first inside each.
    const bool bClothFirst = kOrder[0] == spNearCloth.get();
    const std::vector<NiGeometry*> kCloth{spNearCloth.get(), spFarCloth.get()};
    const std::vector<NiGeometry*> kSkin{spNearSkin.get(), spFarSkin.get()};
    std::vector<NiGeometry*> kWanted = bClothFirst ? kCloth : kSkin;
    const std::vector<NiGeometry*>& kSecond = bClothFirst ? kSkin : kCloth;
    kWanted.insert(kWanted.end(), kSecond.begin(), kSecond.end());
    EXPECT_EQ(kOrder, kWanted);
}

TEST(DrawOrderTest, GeometryWhosePictureDependsOnOrderKeepsItsPlaceAndNothingCrossesIt)
{
    GeomLoaderScope kScope;
    // One texture serves all five shapes of a case, so grouping by texture cannot move anything,
    // and distance and the fixed shape decide the order.
    NiRefPtr<NiSourceTexture> spCloth = NiSourceTexture::CreateFromFile("cloth.tga");
    const struct
    {
        const char* pcCase;
        std::function<void(NiTriShape&)> kMake;
    } akCases[] = {
        {"blended", &DoBlend},
        {"depth test off",
         [](NiTriShape& rkShape) {
             NiRefPtr<NiZBufferProperty> spDepth = new NiZBufferProperty;
             // Without the depth test this shape covers whatever was drawn before it, near or far,
             // so moving it changes the picture.
             spDepth->SetZBufferTest(false);
             rkShape.AttachProperty(spDepth.get());
         }},
        {"depth write off",
         [](NiTriShape& rkShape) {
             NiRefPtr<NiZBufferProperty> spDepth = new NiZBufferProperty;
             // A shape that leaves no depth behind cannot hold back farther shapes drawn after it,
             // so its place matters.
             spDepth->SetZBufferWrite(false);
             rkShape.AttachProperty(spDepth.get());
         }},
        {"depth test always",
         [](NiTriShape& rkShape) {
             NiRefPtr<NiZBufferProperty> spDepth = new NiZBufferProperty;
             // The test stays on but passes at every depth, so this shape too covers whatever was
             // drawn before it. The constant comes from the alpha property's enumeration.
             spDepth->SetTestFunction(NiAlphaProperty::TEST_ALWAYS);
             rkShape.AttachProperty(spDepth.get());
         }},
        {"stencilled",
         [](NiTriShape& rkShape) {
             NiRefPtr<NiStencilProperty> spStencil = new NiStencilProperty;
             spStencil->SetStencilOn(true);
             rkShape.AttachProperty(spStencil.get());
         }},
    };
    for (const auto& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcCase);
        NiRefPtr<NiTriShape> spFarA = DoShape(50, spCloth.get());
        NiRefPtr<NiTriShape> spNearA = DoShape(10, spCloth.get());
        NiRefPtr<NiTriShape> spFixed = DoShape(30, spCloth.get(), rkCase.kMake);
        NiRefPtr<NiTriShape> spFarB = DoShape(60, spCloth.get());
        NiRefPtr<NiTriShape> spNearB = DoShape(5, spCloth.get());
        EXPECT_FALSE(IsOrderFreeGeometry(*spFixed));
        // The shape at 30 splits the list: 50, 10 becomes 10, 50 before it and 60, 5 becomes 5, 60
        // after it. A sort across it would give 5, 10, 30, 50, 60.
        EXPECT_EQ(DoOrder({spFarA.get(), spNearA.get(), spFixed.get(), spFarB.get(), spNearB.get()}),
                  (std::vector<NiGeometry*>{spNearA.get(), spFarA.get(), spFixed.get(), spNearB.get(), spFarB.get()}));
    }
}

TEST(DrawOrderTest, DefaultAndAlphaTestedOpaqueGeometryIsOrderFree)
{
    GeomLoaderScope kScope;
    EXPECT_TRUE(IsOrderFreeGeometry(*DoShape(10, nullptr)));
    NiRefPtr<NiTriShape> spTested = DoShape(10, nullptr, [](NiTriShape& rkShape) {
        NiRefPtr<NiAlphaProperty> spAlpha = new NiAlphaProperty;
        // Alpha testing keeps or drops whole pixels and mixes no colours, so it does not tie the
        // shape to its place the way blending does.
        spAlpha->SetAlphaTesting(true);
        rkShape.AttachProperty(spAlpha.get());
        NiRefPtr<NiZBufferProperty> spDepth = new NiZBufferProperty;
        spDepth->SetTestFunction(NiAlphaProperty::TEST_LESS);
        rkShape.AttachProperty(spDepth.get());
    });
    EXPECT_TRUE(IsOrderFreeGeometry(*spTested));
    // A geometry without a built property state is left where it is.
    NiRefPtr<NiTriShape> spBare = GeomMakeTriangle(NiPoint3(10, 0, 0), 1.0f);
    EXPECT_FALSE(IsOrderFreeGeometry(*spBare));
}
