// OPC UA test peer for the connectivity tests: an independent server with the
// same address space and endpoints as the in-process test server. Started and
// stopped by its test fixture, listening on 127.0.0.1 only.
//
//   node server.js <port> <certificate.pem> <key.pem> <pki folder> [<name>:<type> ...]
//
// Each further argument adds a read/write variable "<name>" of the type
// Double, Boolean or Int32, starting at zero, in the folder its name begins
// with ("LP1.PV_In:Double" goes into the folder "LP1").
// The user and password come in QUORVEL_PEER_USER and QUORVEL_PEER_PASSWORD.
// QUORVEL_PEER_SECURITY=secure-only offers SignAndEncrypt endpoints only (the
// None endpoint switched off, as production servers have it).
// Prints "READY <port> <namespace index>" once it listens; exits on SIGTERM or
// when its standard input ends.
"use strict";
const {
    OPCUAServer, OPCUACertificateManager, MessageSecurityMode, SecurityPolicy,
    DataType, Variant, VariantArrayType, StatusCodes, AccessLevelFlag,
} = require("node-opcua");

const [port, certificateFile, privateKeyFile, pkiFolder, ...extraVariables] = process.argv.slice(2);
const user = process.env.QUORVEL_PEER_USER;
const password = process.env.QUORVEL_PEER_PASSWORD;
const secureOnly = process.env.QUORVEL_PEER_SECURITY === "secure-only";
// QUORVEL_PEER_SECURITY=refuse-clients trusts no client certificate.
const refuseClients = process.env.QUORVEL_PEER_SECURITY === "refuse-clients";

function quit(code) {
    process.exit(code);
}

async function main() {
    const serverCertificateManager = new OPCUACertificateManager({
        rootFolder: pkiFolder,
        automaticallyAcceptUnknownCertificate: !refuseClients,
    });
    await serverCertificateManager.initialize();

    const server = new OPCUAServer({
        port: Number(port),
        host: "127.0.0.1",
        hostname: "127.0.0.1",
        certificateFile,
        privateKeyFile,
        serverCertificateManager,
        securityModes: secureOnly ? [MessageSecurityMode.SignAndEncrypt]
            : [MessageSecurityMode.None, MessageSecurityMode.SignAndEncrypt],
        securityPolicies: secureOnly ? [SecurityPolicy.Basic256Sha256, SecurityPolicy.Aes256_Sha256_RsaPss]
            : [SecurityPolicy.None, SecurityPolicy.Basic256Sha256, SecurityPolicy.Aes256_Sha256_RsaPss],
        allowAnonymous: true,
        userManager: { isValidUser: (name, secret) => name === user && secret === password },
        serverInfo: {
            applicationUri: "urn:quorvel:test:node-peer",
            productUri: "urn:quorvel:test:node-peer",
            applicationName: { text: "Quorvel test peer (node)" },
        },
        buildInfo: { productName: "Quorvel test peer (node)" },
    });
    await server.initialize();
    const namespaceIndex = buildAddressSpace(server.engine.addressSpace);
    await server.start();
    process.stdout.write(`READY ${port} ${namespaceIndex}\n`);

    const stop = async () => {
        await server.shutdown(0);
        quit(0);
    };
    process.on("SIGTERM", stop);
    process.stdin.on("end", stop);
    process.stdin.resume();
}

const readWrite = AccessLevelFlag.CurrentRead | AccessLevelFlag.CurrentWrite;

function addVariable(ns, parent, name, dataType, value, options = {}) {
    return ns.addVariable({
        organizedBy: parent,
        nodeId: `s=${name}`,
        browseName: name.split(".").pop(),
        dataType,
        valueRank: options.array ? 1 : -1,
        accessLevel: options.accessLevel ?? readWrite,
        userAccessLevel: options.accessLevel ?? readWrite,
        value: new Variant({ dataType, value, arrayType: options.array ? VariantArrayType.Array : VariantArrayType.Scalar }),
    });
}

// Same nodes as the in-process server of the tests (UaTestServer.cpp).
function buildAddressSpace(addressSpace) {
    const ns = addressSpace.registerNamespace("urn:quorvel:test");
    const objects = addressSpace.rootFolder.objects;
    const folder = (name) => ns.addFolder(objects, { nodeId: `s=${name}`, browseName: name });

    const types = folder("Types");
    addVariable(ns, types, "Types.Boolean", DataType.Boolean, true);
    addVariable(ns, types, "Types.SByte", DataType.SByte, -5);
    addVariable(ns, types, "Types.Byte", DataType.Byte, 200);
    addVariable(ns, types, "Types.Int16", DataType.Int16, -300);
    addVariable(ns, types, "Types.UInt16", DataType.UInt16, 60000);
    addVariable(ns, types, "Types.Int32", DataType.Int32, -100000);
    addVariable(ns, types, "Types.UInt32", DataType.UInt32, 4294967295);
    addVariable(ns, types, "Types.Int64", DataType.Int64, [0xFFFFFFFE, 0xD5FA0E00]); // -5000000000 as [high, low] words
    addVariable(ns, types, "Types.UInt64", DataType.UInt64, [2, 0x540BE400]); // 10000000000
    addVariable(ns, types, "Types.Float", DataType.Float, 1.5);
    addVariable(ns, types, "Types.Double", DataType.Double, 3.25);
    addVariable(ns, types, "Types.String", DataType.String, "Tank level");
    addVariable(ns, types, "Types.DateTime", DataType.DateTime, new Date(Date.UTC(2024, 2, 1, 12, 34, 56, 789)));

    const other = folder("Other");
    addVariable(ns, other, "Other.Int16", DataType.Int16, 7);
    addVariable(ns, other, "Other.Guid", DataType.Guid, "72962B91-FA75-4AE6-8D28-B404DC7DAF63");
    addVariable(ns, other, "Other.Array", DataType.Int32, [1, 2, 3], { array: true });
    addVariable(ns, other, "Other.ReadOnly", DataType.Double, 9.5, { accessLevel: AccessLevelFlag.CurrentRead });
    const uncertain = addVariable(ns, other, "Other.Uncertain", DataType.Double, 1.5);
    uncertain.setValueFromSource({ dataType: DataType.Double, value: 1.5 }, StatusCodes.Uncertain);
    const initial = addVariable(ns, other, "Other.UncertainInitial", DataType.Double, 2.5);
    initial.setValueFromSource({ dataType: DataType.Double, value: 2.5 }, StatusCodes.UncertainInitialValue);

    const plant = folder("Plant");
    addVariable(ns, plant, "Plant.Temperature1", DataType.Double, 20);
    addVariable(ns, plant, "Plant.Temperature2", DataType.Double, 21);
    addVariable(ns, plant, "Plant.Pressure", DataType.Double, 1.2);
    ns.addObject({ organizedBy: plant, nodeId: "s=Plant.Area", browseName: "Area" });

    addExtraVariables(ns, folder);
    return ns.index;
}

function addExtraVariables(ns, folder) {
    const types = { Double: [DataType.Double, 0], Boolean: [DataType.Boolean, false], Int32: [DataType.Int32, 0] };
    const folders = new Map();
    for (const argument of extraVariables) {
        const [name, typeName] = argument.split(":");
        const type = types[typeName];
        const folderName = name.split(".")[0];
        if (!type || folderName === name)
            throw new Error(`not a variable of a folder: ${argument}`);
        if (!folders.has(folderName))
            folders.set(folderName, folder(folderName));
        addVariable(ns, folders.get(folderName), name, type[0], type[1]);
    }
}

main().catch((error) => {
    process.stderr.write(`${error && error.stack ? error.stack : error}\n`);
    quit(1);
});
