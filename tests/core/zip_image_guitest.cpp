/*
 * Writes one small picture twice into a zip on disk, then has wxImage decode the second entry with
 * the reader itself as its input stream.
 */
#include "core/ZipReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{

// The project loader decodes each diagram image straight from the reader.
TEST(ZipReaderImage, DecodesAPngStraightFromTheArchive)
{
    TempDir dir;
    const wxString path = (dir / "project.zip").string();
    wxImage drawn(40, 30);
    drawn.SetRGB(wxRect(0, 0, 40, 30), 10, 120, 200);
    // One red pixel at unequal coordinates, so that swapped axes or a plain blue picture would
    // fail the checks.
    drawn.SetRGB(5, 7, 255, 0, 0);
    {
        // The inner scope destroys both streams, so the file is closed before the reader opens it.
        wxFFileOutputStream file(path);
        wxZipOutputStream zip(file);
        for (const char* name : {"1.png", "2.png"})
        {
            zip.PutNextEntry(name);
            ASSERT_TRUE(drawn.SaveFile(zip, wxBITMAP_TYPE_PNG));
        }
        ASSERT_TRUE(zip.Close());
    }

    ZipReader reader(path);
    ASSERT_TRUE(reader.IsOk());
    ASSERT_TRUE(reader.OpenNamedEntry("2.png"));
    wxImage read;
    ASSERT_TRUE(read.LoadFile(reader, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(read.GetSize(), wxSize(40, 30));
    EXPECT_EQ(read.GetRed(5, 7), 255);
    EXPECT_EQ(read.GetBlue(0, 0), 200);
}

} // namespace
